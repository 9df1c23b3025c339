/* SPDX-License-Identifier: GPL-2.0 */
/*
 * linux/fs/nls/nls_big5.c for Linux 2.4, written for lumiscan:
 * the "big5" character set, served by the cp950 tables.
 */
#define NLS_ALIAS_CHARSET "big5"
#define NLS_BASE_CHARSET "cp950"
#include "nls_alias.h"
