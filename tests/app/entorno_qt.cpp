// The Qt application every test of this program runs under (the offscreen platform, set by the
// test runner), made once before the first test and ended after the last.
#include <gtest/gtest.h>

#include <QApplication>
#include <memory>

namespace {

class EntornoQt : public ::testing::Environment {
  public:
    void SetUp() override { aplicacion_ = std::make_unique<QApplication>(argc_, argv_); }
    void TearDown() override { aplicacion_.reset(); }

  private:
    int argc_ = 1;
    char nombre_[14] = "pruebas_app";
    char* argv_[2] = {nombre_, nullptr};
    std::unique_ptr<QApplication> aplicacion_;
};

[[maybe_unused]] ::testing::Environment* const entorno =
    ::testing::AddGlobalTestEnvironment(new EntornoQt);

}  // namespace
