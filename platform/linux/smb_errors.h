// SPDX-License-Identifier: MIT
#pragma once

#include "platform/share_problem.h"

namespace lumiscan::platform {

// What libsmbclient's errno says, for a share it was asked to open (the
// login and tree connect) and for a file it was asked to write.
ShareProblem shareOpenProblem(int error, bool withPassword);
ShareProblem fileWriteProblem(int error);

}  // namespace lumiscan::platform
