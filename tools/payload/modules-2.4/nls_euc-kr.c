/* SPDX-License-Identifier: GPL-2.0 */
/*
 * linux/fs/nls/nls_euc-kr.c for Linux 2.4, written for lumiscan:
 * the "euc-kr" character set, served by the cp949 tables.
 */
#define NLS_ALIAS_CHARSET "euc-kr"
#define NLS_BASE_CHARSET "cp949"
#include "nls_alias.h"
