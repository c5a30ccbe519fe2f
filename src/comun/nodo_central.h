// The node identifier of the central server, the same for the branches and for the relay: the
// addressee of what a branch sends for the central server alone; no branch ever has it.
#pragma once

inline constexpr const char* kServidorCentral = "000000000000000";
