// SPDX-License-Identifier: MIT
#pragma once

#include <string>
#include <string_view>

#include "platform/share_problem.h"

namespace lumiscan {

// What the user reads when a share could not be connected or written:
// what happened and what to do, one or two sentences. `share` is the share
// as the user knows it ("\\NAS-A\HDD_1"). Empty for ShareProblem::None.
std::string shareProblemText(platform::ShareProblem problem, std::string_view share);

}  // namespace lumiscan
