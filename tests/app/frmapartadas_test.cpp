/*
 * Checks the dialog that lists entries set aside and steps skipped, and how the window and tray
 * follow it. The fixture freezes the clock, seeds the error table with two set-aside entries and
 * one skipped step, starts the window with its timer stopped, and opens the dialog from its
 * button. Tests then select rows, press buttons and read labels. Steps are driven only by
 * correrPaso, with answers queued on servidor.
 */
#include "app/frmapartadas.h"

#include <gtest/gtest.h>

#include <QPushButton>
#include <QTableWidget>
#include <QTest>

#include "comun/reloj.h"
#include "ventana_prueba.h"

namespace {

using Filas = std::vector<std::vector<std::string>>;

constexpr double kMediodia = 45358.5;  // 7 March 2024, 12:00
// The text both time columns show for every seeded entry while the clock is held at kMediodia.
const std::string kHora = "07/03/2024 12:00:00";
// The sending node of every seeded entry, distinct from kNodo, which receives them.
const std::string kOtro = "90012345600002";

// A node with a queue row and a received record set aside and a step skipped (entries 1, 2
// and 3), its window started and the dialog opened from its button.
class Apartadas : public Ventana {
  protected:
    void SetUp() override {
        Ventana::SetUp();
        Reloj::fijar(kMediodia);
        // A real queue row is inserted first, so that entry 1 can point at it. The table then
        // shows it as "fila 1".
        base.ejecutar(
            "INSERT INTO COMUNICACIONES (Servicio, Tabla, Origen, Destino, Funcion, Enviado, "
            "Campo1) VALUES (2, 2, ?, ?, 'A', True, 'Sopa')",
            {Variante(kOtro), Variante(kNodo)});
        // The rowid of that insert becomes entry 1's row number.
        const long fila = static_cast<long>(base.ultimoRowid());
        apartarEntrada(base, {EtapaError::aplicacion, fila, "", 2, kOtro, 13, "Tipo incorrecto"});
        // Entry 2 is set aside at reception, with the received record stored alongside it under
        // registro 4711.
        apartarEntrada(base, {EtapaError::recepcion, 0, "4711", 12, kOtro, 3464, "Criterio"},
                       registroRecibido("4711", "12", "x"));
        // Entry 3 is recorded as a skipped step rather than a set-aside entry; the dialog lists it
        // as number 3.
        ErroresSincronizador(base).anotarOmitido(
            {EtapaError::aplicacion, 9, "", 7, kOtro, 3421, "Valor que no cabe"});
        ASSERT_TRUE(ventana->arrancar());
        // With the timer stopped, no step runs unless a test calls correrPaso.
        ventana->sincronizador().ciclo().timerOps().stop();
        QTest::mouseClick(control<QPushButton>(*ventana, "cmdApartadas"), Qt::LeftButton);
        // The dialog is found as a child of the window, which is how closing the window can later
        // hide it.
        dialogo = ventana->findChild<frmApartadas*>();
        ASSERT_NE(dialogo, nullptr);
        tabla = control<QTableWidget>(*dialogo, "tblApartadas");
    }

    // Reads the text of every cell, row by row, so a whole listing can be compared at once.
    Filas filas() const {
        Filas texto(static_cast<std::size_t>(tabla->rowCount()));
        for (int f = 0; f < tabla->rowCount(); ++f) {
            for (int c = 0; c < tabla->columnCount(); ++c)
                texto[f].push_back(tabla->item(f, c)->text().toStdString());
        }
        return texto;
    }
    // The numbers of the entries listed, in order.
    std::vector<std::string> numeros() const {
        std::vector<std::string> n;
        for (const auto& fila : filas()) n.push_back(fila[0]);
        return n;
    }
    // Returns the entry number in column 0 of the first selected row, or an empty string when
    // nothing is selected.
    std::string elegida() const {
        const auto elegidas = tabla->selectionModel()->selectedRows();
        return elegidas.isEmpty() ? ""
                                  : tabla->item(elegidas.front().row(), 0)->text().toStdString();
    }
    void pulsar(const char* boton) {
        QTest::mouseClick(control<QPushButton>(*dialogo, boton), Qt::LeftButton);
    }
    bool activo(const char* boton) { return control<QPushButton>(*dialogo, boton)->isEnabled(); }
    std::string texto(QObject& donde, const char* etiqueta) {
        return control<QLabel>(donde, etiqueta)->text().toStdString();
    }
    // The tray's current notice is the last call the recorder received.
    const NotificacionBandeja& bandejaAhora() const { return bandeja->llamadas.back().registro; }

    frmApartadas* dialogo = nullptr;
    QTableWidget* tabla = nullptr;
};

TEST_F(Apartadas, ListaLoApartadoYLoOmitidoConSusErroresYLaBandejaLoAvisaEntrePasos) {
    EXPECT_TRUE(dialogo->isVisible());
    // The summary counts set-aside entries and skipped steps separately: two and one here.
    EXPECT_EQ(texto(*dialogo, "lblResumen"), "2 entradas apartadas · 1 paso omitido");
    EXPECT_EQ(filas(), (Filas{{"1", "Apartada", "aplicación", "fila 1", "2", kOtro, "3", "13",
                               "Tipo incorrecto", kHora, kHora},
                              {"2", "Apartada", "recepción", "registro 4711", "12", kOtro, "3",
                               "3464", "Criterio", kHora, kHora},
                              {"3", "Paso omitido", "aplicación", "fila 9", "7", kOtro, "1", "3421",
                               "Valor que no cabe", kHora, kHora}}));
    // With nothing selected, both actions are disabled.
    EXPECT_FALSE(activo("cmdReintentar"));
    EXPECT_FALSE(activo("cmdDescartar"));
    tabla->selectRow(2);  // a skipped step can only be discarded
    EXPECT_FALSE(activo("cmdReintentar"));
    EXPECT_TRUE(activo("cmdDescartar"));
    // A set-aside entry, unlike a skipped step, can be retried.
    tabla->selectRow(1);
    EXPECT_TRUE(activo("cmdReintentar"));
    EXPECT_EQ(texto(*dialogo, "lblDetalle"), "Entrada 2: Error 3464: Criterio");

    // The window's status line counts only the two set-aside entries, not the skipped step.
    EXPECT_TRUE(texto(*ventana, "lblSituacion").find("Apartadas: 2 ·") != std::string::npos);
    EXPECT_EQ(bandejaAhora().icono, IconoBandeja::pctError);
    // The tooltip puts the notice on its first line and the exchange's state on the second.
    EXPECT_EQ(bandejaAhora().tooltip, "2 entradas apartadas\nConectando");

    // A step reads the branch again: the list is renewed with the same entry chosen, and the
    // tray keeps its notice over the exchange's own picture.
    servidor.agregar({"HTTP/1.0 200 OK\r\n\r\ndato=[]"});
    ASSERT_TRUE(correrPaso(ventana->sincronizador()));
    EXPECT_EQ(elegida(), "2");
    EXPECT_EQ(bandejaAhora().icono, IconoBandeja::pctError);
    EXPECT_EQ(bandejaAhora().tooltip, "2 entradas apartadas\nSincronizacion satisfactoria");

    // The window is shown before closing so that the close takes effect; closing it also hides the
    // dialog.
    ventana->show();
    ventana->close();
    EXPECT_FALSE(dialogo->isVisible());
}

TEST_F(Apartadas, ReintentarYDescartarActuanSobreLaElegidaDicenLoHechoYRenuevanTodo) {
    tabla->selectRow(0);
    // Retrying takes entry 1 out of the list. The selection is cleared, and both the status line
    // and the tray drop to one, in singular wording.
    pulsar("cmdReintentar");
    EXPECT_EQ(texto(*dialogo, "lblResultado"),
              "Entrada 1 (la fila 1 de la cola, Tabla 2) se intentara otra vez en la proxima "
              "pasada");
    EXPECT_EQ(numeros(), (std::vector<std::string>{"2", "3"}));
    EXPECT_EQ(elegida(), "");
    EXPECT_TRUE(texto(*ventana, "lblSituacion").find("Apartadas: 1 ·") != std::string::npos);
    EXPECT_EQ(bandejaAhora().tooltip, "1 entrada apartada\nConectando");

    // Discarding asks first; "Cancelar" leaves the entry as it was.
    tabla->selectRow(0);
    // respuestas answers the confirmation box by pressing the button with this name, and records
    // the box's text.
    respuestas.boton = "Cancelar";
    pulsar("cmdDescartar");
    EXPECT_EQ(respuestas.textos,
              std::vector<std::string>{"¿Descartar la entrada 2 (registro 4711, Tabla 12)?\nNo "
                                       "se volverá a intentar: lo que trae no quedará en esta "
                                       "sucursal."});
    EXPECT_EQ(numeros(), (std::vector<std::string>{"2", "3"}));
    respuestas.boton = "Descartar";
    pulsar("cmdDescartar");
    // The recorded texts are cleared once the accepted confirmation has been shown.
    respuestas.textos.clear();
    EXPECT_EQ(texto(*dialogo, "lblResultado"),
              "Entrada 2 (el registro recibido 4711, Tabla 12) descartada");
    EXPECT_EQ(numeros(), (std::vector<std::string>{"3"}));
    // A discarded entry stays in the table with Estado "descartada"; it only leaves the list.
    EXPECT_EQ(
        base.consultar("SELECT Estado FROM ERRORES_SINCRONIZADOR WHERE Id = 2")["Estado"].texto(),
        "descartada");
    EXPECT_EQ(texto(*dialogo, "lblResumen"), "0 entradas apartadas · 1 paso omitido");
    // None is set aside any more: the tray tells the exchange's state again.
    EXPECT_EQ(bandejaAhora().icono, IconoBandeja::pctDisconected);
    EXPECT_EQ(bandejaAhora().tooltip, "Conectando");
}

// Another program (sincro-sql) dealt with the entry while the list showed it.
TEST_F(Apartadas, UnaEntradaQueYaNoEstaSeDiceYLaListaSeRenueva) {
    tabla->selectRow(0);
    // The entry is deleted behind the dialog's back while its row is still selected.
    base.ejecutar("DELETE FROM ERRORES_SINCRONIZADOR WHERE Id = 1");
    pulsar("cmdReintentar");
    // The message carries DAO_Conexion::kEntradaInexistente, and the list is read again without
    // entry 1.
    EXPECT_EQ(texto(*dialogo, "lblResultado"),
              "Error " + std::to_string(DAO_Conexion::kEntradaInexistente) +
                  ": No hay ninguna entrada numero 1 en ERRORES_SINCRONIZADOR");
    EXPECT_EQ(numeros(), (std::vector<std::string>{"2", "3"}));
}

}  // namespace
