/* SPDX-License-Identifier: GPL-2.0 */
/* Stand-in for <linux/kernel.h>: what the fs/nls tables use of it. */
#ifndef LUMISCAN_STANDIN_LINUX_KERNEL_H
#define LUMISCAN_STANDIN_LINUX_KERNEL_H

#include <linux/types.h>

#ifndef NULL
#define NULL ((void *)0)
#endif

#define ARRAY_SIZE(a) (sizeof(a) / sizeof((a)[0]))

#define __stringify_1(...) #__VA_ARGS__
#define __stringify(...) __stringify_1(__VA_ARGS__)

#endif
