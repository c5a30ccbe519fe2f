// Times between the local date serials of the node and the seconds that travel to the relay.

#include "comun/reloj.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>

#include "comun/fechas.h"

namespace {

// The process's time zone, set for one test and put back.
class ZonaHoraria : public ::testing::Test {
  protected:
    void fijar(const char* zona) {
        setenv("TZ", zona, 1);
        tzset();
    }
    void TearDown() override {
        if (anterior_)
            setenv("TZ", anterior_->c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }

  private:
    std::optional<std::string> anterior_ =
        std::getenv("TZ") ? std::optional<std::string>(std::getenv("TZ")) : std::nullopt;
};

}  // namespace

TEST_F(ZonaHoraria, LosSegundosSonLosDelSerialLocalEnSuZona) {
    const struct {
        const char* zona;
        PartesFecha local;
    } casos[] = {
        {"UTC0", {2023, 11, 14, 22, 13, 20}},
        {"COT5", {2023, 11, 14, 17, 13, 20}},  // five hours behind, as Bogotá
        {"CET-1CEST,M3.5.0,M10.5.0/3", {2023, 11, 14, 23, 13, 20}},
    };
    for (const auto& c : casos) {
        fijar(c.zona);
        const double serial = *serialDeFecha(c.local);
        EXPECT_EQ(serialDeSegundos(1700000000), serial) << c.zona;
        EXPECT_EQ(segundosDeSerial(serial), 1700000000) << c.zona;
    }
    fijar("CET-1CEST,M3.5.0,M10.5.0/3");  // a summer date keeps its own offset
    EXPECT_EQ(segundosDeSerial(*serialDeFecha({2024, 7, 1, 12, 0, 0})), 1719828000);
}
