/* SPDX-License-Identifier: GPL-2.0 */
/* Stand-in for <linux/errno.h>: the two codes the fs/nls tables return, with the kernel's values. */
#ifndef LUMISCAN_STANDIN_LINUX_ERRNO_H
#define LUMISCAN_STANDIN_LINUX_ERRNO_H

#define EINVAL 22
#define ENAMETOOLONG 36

#endif
