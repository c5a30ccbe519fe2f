// The nonces of the signed requests the relay accepted lately, so that a request sent again
// (replayed) is refused while its time is still within the window. Shared by the relay's
// threads.
#pragma once

#include <map>
#include <mutex>
#include <set>
#include <string>
#include <utility>

class NoncesVistos {
  public:
    // Records the node's nonce, kept until `caduca` (seconds); false when it was already there.
    // Nonces past their time are forgotten on the way, so the set holds one window's requests.
    bool anotar(const std::string& nodo, const std::string& nonce, double caduca, double ahora);

  private:
    std::mutex mutex_;
    std::set<std::pair<std::string, std::string>> vistos_;
    std::multimap<double, std::pair<std::string, std::string>> porCaducidad_;
};
