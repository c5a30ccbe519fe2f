// The relay process's own counts for its metrics: requests answered by result, and how long each
// took, from the connection taken to the answer written, as a histogram.
#pragma once

#include <array>
#include <cstddef>
#include <string_view>

class MetricasProceso {
  public:
    // The upper bounds of the histogram's buckets, in seconds (the last one, +Inf, is implied).
    static constexpr std::array<double, 11> kLimites = {0.005, 0.01, 0.025, 0.05, 0.1, 0.25,
                                                        0.5,   1,    2.5,   5,    10};
    // The results requests are counted by: answered 200, refused (403), invalid (another 4xx),
    // failed (5xx).
    static constexpr std::array<std::string_view, 4> kResultados = {"servida", "rechazada",
                                                                    "invalida", "error"};

    // One request answered with `codigo` after `segundos`.
    void anotar(int codigo, double segundos);

    // The requests of each result, in the order of kResultados.
    const std::array<long, 4>& porResultado() const { return porResultado_; }
    // The requests that took at most each bound of kLimites (cumulative, as Prometheus counts).
    std::array<long, kLimites.size()> acumuladas() const;
    long cuenta() const { return cuenta_; }
    double suma() const { return suma_; }

  private:
    std::array<long, 4> porResultado_{};
    std::array<long, kLimites.size() + 1> cubetas_{};  // not cumulative; the last is +Inf
    long cuenta_ = 0;
    double suma_ = 0;
};
