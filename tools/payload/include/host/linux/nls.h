/* SPDX-License-Identifier: GPL-2.0 */
/*
 * Host stand-in for <linux/nls.h>: the table record of the 6.1 sources,
 * registered with the payload generator instead of a kernel.
 */
#ifndef LUMISCAN_STANDIN_HOST_NLS_H
#define LUMISCAN_STANDIN_HOST_NLS_H

#include <linux/types.h>
#include <linux/module.h>

/* The tables' 16-bit wchar_t is not the C library's: rename it so the
   generator can include this header beside <stdio.h>. */
#define wchar_t lumiscan_nls_wchar_t
typedef u16 lumiscan_nls_wchar_t;

struct nls_table {
	const char *charset;
	const char *alias;
	int (*uni2char)(wchar_t uni, unsigned char *out, int boundlen);
	int (*char2uni)(const unsigned char *rawstring, int boundlen, wchar_t *uni);
	const unsigned char *charset2lower;
	const unsigned char *charset2upper;
	struct module *owner;
	struct nls_table *next;
};

int lumiscan_host_register_nls(struct nls_table *nls);
int unregister_nls(struct nls_table *nls);
struct nls_table *load_nls(const char *charset);
void unload_nls(struct nls_table *nls);

#define register_nls(nls) lumiscan_host_register_nls(nls)
#define MODULE_ALIAS_NLS(name) MODULE_ALIAS("nls_" __stringify(name))

#endif
