/* SPDX-License-Identifier: GPL-2.0 */
/* Stand-in for <linux/string.h>: the fs/nls tables include it but call nothing from it. */
#ifndef LUMISCAN_STANDIN_LINUX_STRING_H
#define LUMISCAN_STANDIN_LINUX_STRING_H

#include <linux/types.h>

#endif
