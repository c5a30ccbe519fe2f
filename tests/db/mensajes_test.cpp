/*
 * Tests the chat and support messages. setMensaje stores a message and queues a code-14 copy.
 * getListaMensajes returns the 15 newest messages written locally. setEMailSoporte queues a
 * code-20 request only when a message is given.
 */
#include <gtest/gtest.h>

#include "apoyo/cola_temporal.h"
#include "comun/fechas.h"

namespace {

class Mensajes : public ColaTemporal {};

TEST_F(Mensajes, UnMensajeSeGuardaYSeEncolaParaElServidor) {
    // Each message is stored with destino SERVIDOR, origen LOCAL and priority -2, and its copy
    // carries CHAT, LOCAL and 1 in Campo2 to Campo4.
    dao.setMensaje("hola");
    dao.setMensaje("¿llegó el pedido de Don José's?");  // an apostrophe no longer breaks it
    EXPECT_EQ(
        consultarFilas(base, "SELECT mensaje, destino, origen, PRIORIDAD FROM MENSAJE ORDER BY ID"),
        (Filas{{"hola", "SERVIDOR", "LOCAL", "-2"},
               {"¿llegó el pedido de Don José's?", "SERVIDOR", "LOCAL", "-2"}}));
    EXPECT_EQ(cola({"Servicio", "Tabla", "Origen", "Destino", "Funcion", "Enviado", "Campo1",
                    "Campo2", "Campo3", "Campo4"}),
              (Filas{{"2", "14", kNodo, kServidor, "A", "False", "hola", "CHAT", "LOCAL", "1"},
                     {"2", "14", kNodo, kServidor, "A", "False", "¿llegó el pedido de Don José's?",
                      "CHAT", "LOCAL", "1"}}));
}

TEST_F(Mensajes, LaListaTraeLosQuinceMasRecientesDeLosEscritosAqui) {
    // Messages m1 to m20 get ids 1 to 20, all local and dated.
    for (int i = 1; i <= 20; ++i) {
        std::string mensaje = "m";
        mensaje += std::to_string(i);
        base.ejecutar(
            "INSERT INTO MENSAJE (mensaje, destino, origen, PRIORIDAD, Fecha) "
            "VALUES (?, 'SERVIDOR', 'LOCAL', -2, #2024/03/05#)",
            {Variante(mensaje)});
    }
    // Id 21 comes from the server and is left out of the list.
    base.ejecutar(
        "INSERT INTO MENSAJE (mensaje, origen, PRIORIDAD) VALUES ('recibido', 'SERVIDOR', 1)");
    // Id 22 is local, with a Null text and a Null date.
    base.ejecutar(
        "INSERT INTO MENSAJE (mensaje, origen, PRIORIDAD, Fecha) VALUES (NULL, 'LOCAL', -2, NULL)");

    // The newest first gives 22, then 20 down to 7: 1 + 14 = 15 entries, so lista[14] is m7.
    const std::vector<clsMensaje> lista = dao.getListaMensajes();
    ASSERT_EQ(lista.size(), 15u);
    EXPECT_EQ(lista[0].getId(), 22);
    // A Null text comes back as empty.
    EXPECT_EQ(lista[0].getMensaje(), "");
    EXPECT_EQ(lista[0].Fecha(), *serialDeFecha({2000, 1, 1}));  // a message without a date
    EXPECT_EQ(lista[1].getId(), 20);
    EXPECT_EQ(lista[1].getMensaje(), "m20");
    EXPECT_EQ(lista[1].getOrigen(), "LOCAL");
    EXPECT_EQ(lista[1].getDestino(), "");
    EXPECT_EQ(lista[1].Fecha(), *serialDeFecha({2024, 3, 5}));
    EXPECT_EQ(lista[14].getMensaje(), "m7");
    // Building the list processed interface events once.
    EXPECT_EQ(interfaz.eventosProcesados, 1);
}

TEST_F(Mensajes, LaSolicitudDeSoporteViajaComoPeticionAlServidor) {
    // The establishment name, apostrophe included, is expected in Campo3 of the request.
    fijarAjuste("Nombre Establecimiento", "Doña Juana's");
    dao.setEMailSoporte("ana@correo.co", "", "3001234567");  // without a message nothing is queued
    EXPECT_TRUE(cola({"ID"}).empty());
    // Servicio 4, table 20; Campo1 to Campo4 hold the email, the message, the establishment name
    // and the phone, and Campo5 stays Null.
    dao.setEMailSoporte("ana@correo.co", "No imprime la O'Hara", "3001234567");
    EXPECT_EQ(cola({"Servicio", "Tabla", "Origen", "Destino", "Enviado", "Campo1", "Campo2",
                    "Campo3", "Campo4", "Campo5"}),
              (Filas{{"4", "20", kNodo, kServidor, "False", "ana@correo.co", "No imprime la O'Hara",
                      "Doña Juana's", "3001234567", "NULL"}}));
}

}  // namespace
