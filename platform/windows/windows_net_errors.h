// SPDX-License-Identifier: MIT
#pragma once

#include "platform/share_problem.h"

namespace lumiscan::platform {

// What a Windows networking or file error says about a share, for the
// message the user reads. Only ERROR_SMB1_NOT_AVAILABLE (384) means the
// PC lacks the SMB1 client: the "not found" family is also what a box
// that is switched off gives, and must not send the user to Windows
// features for that.
ShareProblem shareProblemOfNetError(unsigned long error);

}  // namespace lumiscan::platform
