/* SPDX-License-Identifier: GPL-2.0 */
/*
 * linux/fs/nls/nls_sjis.c for Linux 2.4, written for lumiscan:
 * the "sjis" character set, served by the cp932 tables.
 */
#define NLS_ALIAS_CHARSET "sjis"
#define NLS_BASE_CHARSET "cp932"
#include "nls_alias.h"
