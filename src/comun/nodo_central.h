// The node identifier of the central server, the same for the branches and for the relay: the
// addressee of what a branch sends for the central server alone; no branch ever has it. And the
// client a node belongs to, read from its identifier.
#pragma once

#include <cstddef>
#include <string>

inline constexpr const char* kServidorCentral = "000000000000000";

// A node's identifier (idSyA) is its client's code followed by its branch's five digits.
inline constexpr std::size_t kDigitosSucursal = 5;

// The client of a node: its idSyA without the branch's five digits; empty when it is shorter.
inline std::string clienteDe(const std::string& idSyA) {
    return idSyA.size() > kDigitosSucursal ? idSyA.substr(0, idSyA.size() - kDigitosSucursal)
                                           : std::string();
}
