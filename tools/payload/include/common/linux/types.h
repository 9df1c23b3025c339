/* SPDX-License-Identifier: GPL-2.0 */
/*
 * Stand-in for the kernel's <linux/types.h>, written for lumiscan's payload
 * build: the kernel's fs/nls tables need only the fixed-width integers.
 * No system header is included, so the tables' own wchar_t (see nls.h)
 * never meets the C library's.
 */
#ifndef LUMISCAN_STANDIN_LINUX_TYPES_H
#define LUMISCAN_STANDIN_LINUX_TYPES_H

typedef unsigned char u8;
typedef unsigned short u16;
typedef unsigned int u32;
typedef unsigned char __u8;
typedef unsigned short __u16;
typedef unsigned int __u32;

#endif
