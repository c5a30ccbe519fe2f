#include "comun/fechas.h"

#include <gtest/gtest.h>

#include "apoyo/regional_por_defecto.h"
#include "comun/regional.h"
#include "comun/reloj.h"

namespace {
double serial(int y, int m, int d, int h = 0, int mi = 0, int s = 0) {
    return *serialDeFecha({y, m, d, h, mi, s});
}
}  // namespace

class Fechas : public RegionalPorDefecto {};

TEST_F(Fechas, ElSerialCuentaDiasDesdeElTreintaDeDiciembreDe1899) {
    EXPECT_EQ(serial(1899, 12, 30), 0);
    EXPECT_EQ(serial(1900, 1, 1), 2);
    EXPECT_EQ(serial(2023, 5, 17), 45063);
    EXPECT_DOUBLE_EQ(serial(2023, 5, 17, 12), 45063.5);
    auto p = partesDeSerial(serial(2024, 2, 29, 23, 59, 59));
    EXPECT_EQ(std::vector<int>({p.anio, p.mes, p.dia, p.hora, p.minuto, p.segundo}),
              std::vector<int>({2024, 2, 29, 23, 59, 59}));
    EXPECT_FALSE(serialDeFecha({2023, 2, 29}).has_value());
}

TEST_F(Fechas, LeeTextosComoElRuntime) {
    Reloj::fijar(serial(2024, 6, 1));
    struct Caso {
        const char* texto;
        double esperado;
    } casos[] = {
        {"17/05/2023", serial(2023, 5, 17)},
        {"5/3/2023", serial(2023, 3, 5)},
        {"2023-05-17", serial(2023, 5, 17)},
        {"2024/03/07", serial(2024, 3, 7)},
        {"2023-05-17 14:05:33", serial(2023, 5, 17, 14, 5, 33)},
        {"17/05/2023 2:05 PM", serial(2023, 5, 17, 14, 5)},
        {"01/01/01", serial(2001, 1, 1)},
        {"1/1/45", serial(1945, 1, 1)},
        {"0:20", serial(1899, 12, 30, 0, 20)},
        {"14:05:33", serial(1899, 12, 30, 14, 5, 33)},
        {"12/31/2020", serial(2020, 12, 31)},  // no month 31: read month first
        {"17/05", serial(2024, 5, 17)},
        {" 17.05.2023 ", serial(2023, 5, 17)},
    };
    for (const auto& c : casos) {
        auto f = leerFecha(c.texto);
        ASSERT_TRUE(f.has_value()) << c.texto;
        EXPECT_DOUBLE_EQ(*f, c.esperado) << c.texto;
    }
}

TEST_F(Fechas, RechazaLoQueNoEsFecha) {
    for (const char* t : {"", "31/02/2020", "abc", "12", "2023-13-45", "25:00", "12:61", "1/2/3/4",
                          "17/05/2023 x", "14:05.33", "03/05/2023 10:27777777777777777777:00",
                          "99999999999999999999/05/2023", "4294967306/05/2023"}) {
        EXPECT_FALSE(leerFecha(t).has_value()) << t;
    }
}

TEST_F(Fechas, ElOrdenDelDiaYElMesSigueLaConfiguracionRegional) {
    Regional::setFormatoFechaCorta("MM/dd/yyyy");
    EXPECT_EQ(*leerFecha("05/03/2023"), serial(2023, 5, 3));
    EXPECT_EQ(formatearFecha(serial(2023, 5, 3), Regional::formatoFechaCorta()), "05/03/2023");
    EXPECT_EQ(textoDeFecha(serial(2023, 5, 3)), "05/03/2023");
}

TEST_F(Fechas, FormateaConPatrones) {
    const double f = serial(2024, 3, 7, 14, 5, 33);
    struct Caso {
        const char* patron;
        const char* texto;
    } casos[] = {
        {"dd/MM/yyyy", "07/03/2024"}, {"DD/MM/YYYY", "07/03/2024"}, {"yyyy/MM/dd", "2024/03/07"},
        {"HH:mm:ss", "14:05:33"},     {"HH:mm.ss", "14:05.33"},     {"d/M/yy", "7/3/24"},
    };
    for (const auto& c : casos) EXPECT_EQ(formatearFecha(f, c.patron), c.texto) << c.patron;
}

TEST_F(Fechas, TextoDeUnValorFechaComoCStr) {
    EXPECT_EQ(textoDeFecha(serial(2023, 5, 17)), "17/05/2023");
    EXPECT_EQ(textoDeFecha(serial(2023, 5, 17, 9, 3, 0)), "17/05/2023 09:03:00");
    EXPECT_EQ(textoDeFecha(serial(1899, 12, 30, 14, 5, 33)), "14:05:33");
    EXPECT_EQ(textoAlmacenado(serial(2023, 5, 17)), "2023-05-17");
    EXPECT_EQ(textoAlmacenado(serial(2023, 5, 17, 9, 3, 0)), "2023-05-17 09:03:00");
}
