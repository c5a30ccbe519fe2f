// The operator's views written from plain figures, read back as their readers read them: the
// page with what a node told escaped, the JSON by Python's strict reader, the metrics by
// Prometheus's own parser (python3-prometheus-client).

#include "servidor/vistas_estado.h"

#include <gtest/gtest.h>

#include "apoyo/proceso.h"

namespace {

// A fixed clock makes every age exact: ultimaPeticion at kAhora - 5 shows up as 5.0 in the
// metrics.
constexpr double kAhora = 1.7e9;

// Three nodes of two clients: one al día that tells an error meant to break the page, one of
// another client sin contacto, whose name and identifier are meant to break the others.
Panorama panorama() {
    Panorama p;
    p.ahora = kAhora;
    FigurasNodo alDia;
    alDia.nodo = "90012345600001";
    alDia.cliente = "900123456";
    alDia.nombre = "Norte & <Centro>";
    alDia.registrado = true;
    alDia.ultimaPeticion = kAhora - 5;
    alDia.pendientes = 2;
    alDia.pendienteMasAntigua = kAhora - 30;
    alDia.entregadasSinAcuse = 1;
    alDia.enviadasHoy = 4;
    alDia.enviadasTotal = 40;
    alDia.salud = SaludNodo{kAhora - 5,
                            {3, 1, 0,
                             ErrorReportado{3021, 1699990000, "aplicacion",
                                            "</td><img src=x onerror=alert(1)> \"ñ\""}}};
    // Copied from alDia, so atrasada differs only in its id, its empty name, a pending row 4000 s
    // old and no health.
    FigurasNodo atrasada = alDia;
    atrasada.nodo = "90012345600002";
    atrasada.nombre = "";
    atrasada.pendienteMasAntigua = kAhora - 4000;
    atrasada.salud.reset();
    FigurasNodo perdida;
    // A quote, a backslash and a newline, to test the escaping of JSON strings and Prometheus
    // label values.
    perdida.nodo = "7770\"\\\n5";  // seen by an open relay: any text
    perdida.cliente = "7770\"\\\n5";
    perdida.nombre = "<script>alert(\"x\")</script>";
    // No ultimaPeticion and not registered: it has never been in contact.
    perdida.alta = kAhora - 7200;
    perdida.rechazos = 3;
    perdida.ultimoRechazo = RechazoNodo{kAhora - 60, "403 Firma no valida <b>"};
    p.nodos = {alDia, atrasada, perdida};
    return p;
}

SalidaProceso python(const std::string& programa, const std::string& entrada) {
    // The program goes in through -c and `entrada` through stdin; the result holds the exit
    // status, stdout and stderr.
    return correrProceso({"/usr/bin/python3", "-c", programa}, entrada);
}

}  // namespace

TEST(VistasEstado, LaPaginaEscapaLoQueDijoUnNodoYPoneLasPeoresPrimero) {
    const Panorama p = panorama();
    const std::string pagina = paginaEstado(p, true);
    // None of the raw markup a node or an operator supplied may survive; the escaped forms below
    // must be there.
    for (const char* crudo : {"<script>", "<img", "<b>", "Norte & <"})
        EXPECT_EQ(pagina.find(crudo), std::string::npos) << crudo;
    for (const char* escapado :
         {"&lt;script&gt;alert(&quot;x&quot;)&lt;/script&gt;", "&lt;/td&gt;&lt;img src=x",
          "Norte &amp; &lt;Centro&gt;", "403 Firma no valida &lt;b&gt;"})
        EXPECT_NE(pagina.find(escapado), std::string::npos) << escapado;
    EXPECT_NE(pagina.find("<meta http-equiv=\"refresh\""), std::string::npos);
    // No asset is loaded from an outside URL.
    EXPECT_EQ(pagina.find("src=\"http"), std::string::npos) << "no outside asset";
    // By state: the client with the node sin contacto first, then, in the other, the one behind.
    const std::size_t sinContacto = pagina.find("data-estado=\"sin-contacto\"");
    const std::size_t atrasada = pagina.find("data-estado=\"atrasada\"");
    const std::size_t alDia = pagina.find("data-estado=\"al-dia\"");
    ASSERT_NE(alDia, std::string::npos);
    EXPECT_LT(sinContacto, atrasada);
    EXPECT_LT(atrasada, alDia);
    // By branch: client by client, in order of their identifiers.
    const std::string porSucursal = paginaEstado(p, false);
    // With `false` the order is by client id: perdida's client, "7770...", sorts before
    // "900123456".
    EXPECT_LT(porSucursal.find("data-estado=\"sin-contacto\""),
              porSucursal.find("data-nodo=\"90012345600001\""));
    EXPECT_LT(porSucursal.find("data-nodo=\"90012345600001\""),
              porSucursal.find("data-nodo=\"90012345600002\""));

    // The page of one node escapes both its figures and the refusal list that is passed in.
    const std::string unNodo = paginaNodo(p.nodos[2], {{kAhora - 60, "<i>motivo</i>"}}, p);
    EXPECT_EQ(unNodo.find("<i>"), std::string::npos);
    EXPECT_NE(unNodo.find("&lt;i&gt;motivo&lt;/i&gt;"), std::string::npos);
    // The page for an unknown node escapes the id that was asked for.
    EXPECT_EQ(paginaNodoDesconocido("<x>").find("<x>"), std::string::npos);
}

TEST(VistasEstado, ElJsonLoLeeUnLectorEstricto) {
    // Python's json module rejects raw control characters in strings and any invalid escape. The
    // first printed field is True only when perdida's id decodes back to the exact quote,
    // backslash and newline it held.
    const SalidaProceso s = python(
        "import json, sys\n"
        "d = json.load(sys.stdin)\n"
        "print(d['umbrales'])\n"
        "for n in d['nodos']:\n"
        "    print(n['nodo'] == '7770\"\\\\\\n5' or n['nodo'], n['cliente'] is not None, "
        "n['estado'], n['pendientes'], n['pendienteMasAntigua'] is not None, "
        "n['ultimoContacto'] is not None, n['entregadasSinAcuse'], n['rechazos'], "
        "n['salud'] and n['salud']['ultimoError']['descripcion'])\n",
        estadoJson(panorama()));
    ASSERT_EQ(s.estado, 0) << s.errores;
    // atrasada's pending row is 4000 s old, above the atraso threshold of 600, while alDia's is 30
    // s old. perdida has no contact, so its last contact and oldest pending are null. The accented
    // "al día" must come through intact.
    EXPECT_EQ(s.salida,
              "{'atraso': 600, 'sinContacto': 600}\n"
              "90012345600001 True al día 2 True True 1 0 </td><img src=x onerror=alert(1)> "
              "\"ñ\"\n"
              "90012345600002 True atrasada 2 True True 1 0 None\n"
              "True True sin contacto 0 False False 0 3 None\n");
}

TEST(VistasEstado, LasMetricasLasLeeElAnalizadorDePrometheus) {
    MetricasProceso proceso;
    // Four requests: two 200s served, one 403 refused, one 413 counted as invalid, none as error.
    proceso.anotar(200, 0.003);
    proceso.anotar(200, 0.2);
    proceso.anotar(403, 0.001);
    // Its 20 s fall only in +Inf. Cumulatively, 0.005 holds 0.003 and 0.001 (2), 0.25 adds 0.2
    // (3), 10 adds nothing (3), and +Inf adds this one (4).
    proceso.anotar(413, 20);
    const SalidaProceso s = python(
        "import sys\n"
        "from prometheus_client.parser import text_string_to_metric_families\n"
        "for f in text_string_to_metric_families(sys.stdin.read()):\n"
        "    for m in f.samples:\n"
        "        print(f.type, m.name, sorted(m.labels.items()), m.value)\n",
        metricasPrometheus(panorama(), proceso));
    ASSERT_EQ(s.estado, 0) << s.errores;
    const auto linea = [&s](const std::string& l) {
        EXPECT_NE(s.salida.find(l + "\n"), std::string::npos) << l << "\n" << s.salida;
    };
    // The parser's labels are sorted by name, so cliente comes before nodo.
    const std::string a = "[('cliente', '900123456'), ('nodo', '90012345600001')]";
    const std::string perdida = "[('cliente', '7770\"\\\\\\n5'), ('nodo', '7770\"\\\\\\n5')]";
    linea("gauge sincronizador_nodo_pendientes " + a + " 2.0");
    linea("gauge sincronizador_nodo_pendiente_mas_antigua_segundos " + a + " 30.0");
    linea("gauge sincronizador_nodo_ultimo_contacto_segundos " + a + " 5.0");
    // A node never contacted reports an infinite age.
    linea("gauge sincronizador_nodo_ultimo_contacto_segundos " + perdida + " inf");
    // alDia reported health, so it has this sample; atrasada has none and is checked below to have
    // none.
    linea("gauge sincronizador_nodo_apartadas " + a + " 0.0");
    // The state gauge is 1.0 under the label of the node's current state.
    linea(
        "gauge sincronizador_nodo_estado [('cliente', '900123456'), ('estado', 'atrasada'), "
        "('nodo', '90012345600002')] 1.0");
    linea("counter sincronizador_nodo_rechazos_total " + perdida + " 3.0");
    linea("counter sincronizador_peticiones_total [('resultado', 'servida')] 2.0");
    linea("counter sincronizador_peticiones_total [('resultado', 'rechazada')] 1.0");
    linea("counter sincronizador_peticiones_total [('resultado', 'invalida')] 1.0");
    linea("counter sincronizador_peticiones_total [('resultado', 'error')] 0.0");
    linea("histogram sincronizador_peticion_segundos_bucket [('le', '0.005')] 2.0");
    linea("histogram sincronizador_peticion_segundos_bucket [('le', '0.25')] 3.0");
    linea("histogram sincronizador_peticion_segundos_bucket [('le', '10')] 3.0");
    linea("histogram sincronizador_peticion_segundos_bucket [('le', '+Inf')] 4.0");
    linea("histogram sincronizador_peticion_segundos_count [] 4.0");
    // A node that tells nothing has no sample of what only a node can tell.
    EXPECT_EQ(s.salida.find("sincronizador_nodo_apartadas [('cliente', '900123456'), ('nodo', "
                            "'90012345600002')]"),
              std::string::npos);
}
