/* SPDX-License-Identifier: GPL-2.0 */
/*
 * Stand-in for <linux/nls.h> of Linux 2.6.6 and 2.6.12.6, written for
 * lumiscan's payload build from the 6.1 fs/nls sources: the 2.6 record has
 * the alias member already, in the place 6.1 still has it.
 */
#ifndef LUMISCAN_STANDIN_26_NLS_H
#define LUMISCAN_STANDIN_26_NLS_H

#include <linux/types.h>
#include <linux/init.h>
#include <linux/module.h>

typedef __u16 wchar_t;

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

extern int lumiscan_kernel_register_nls(struct nls_table *) __asm__("register_nls");
extern int unregister_nls(struct nls_table *);
extern struct nls_table *load_nls(const char *);
extern void unload_nls(struct nls_table *);

/* These kernels take the owner from the record, 6.1 passes it beside. */
static inline int lumiscan_register_nls(struct nls_table *nls)
{
	nls->owner = THIS_MODULE;
	return lumiscan_kernel_register_nls(nls);
}
#define register_nls(nls) lumiscan_register_nls(nls)

#define MODULE_ALIAS_NLS(name) MODULE_ALIAS("nls_" __stringify(name))

#endif
