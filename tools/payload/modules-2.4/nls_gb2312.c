/* SPDX-License-Identifier: GPL-2.0 */
/*
 * linux/fs/nls/nls_gb2312.c for Linux 2.4, written for lumiscan:
 * the "gb2312" character set, served by the cp936 tables.
 */
#define NLS_ALIAS_CHARSET "gb2312"
#define NLS_BASE_CHARSET "cp936"
#include "nls_alias.h"
