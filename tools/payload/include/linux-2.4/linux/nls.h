/* SPDX-License-Identifier: GPL-2.0 */
/*
 * Stand-in for <linux/nls.h> of Linux 2.4.21-pre4, written for lumiscan's
 * payload build from the 6.1 fs/nls sources.
 *
 * The first seven members are the 2.4 kernel's struct nls_table in its
 * order; the kernel reads nothing else, also not from the tables that
 * load_nls() hands back. The 6.1 sources name an alias in their
 * initialisers, which 2.4 does not know: the trailing member takes it and
 * stays module-private.
 */
#ifndef LUMISCAN_STANDIN_24_NLS_H
#define LUMISCAN_STANDIN_24_NLS_H

#include <linux/types.h>
#include <linux/init.h>
#include <linux/module.h>

typedef __u16 wchar_t;

struct nls_table {
	const char *charset;
	int (*uni2char)(wchar_t uni, unsigned char *out, int boundlen);
	int (*char2uni)(const unsigned char *rawstring, int boundlen, wchar_t *uni);
	const unsigned char *charset2lower;
	const unsigned char *charset2upper;
	struct module *owner;
	struct nls_table *next;
	/* not in 2.4: see above */
	const char *alias;
};

/* The kernel's entry points, under their own names. */
extern int lumiscan_kernel_register_nls(struct nls_table *) __asm__("register_nls");
extern int unregister_nls(struct nls_table *);
extern struct nls_table *load_nls(const char *);
extern void unload_nls(struct nls_table *);

/* 2.4 takes the owner from the record, 6.1 passes it beside: set it here. */
static inline int lumiscan_register_nls(struct nls_table *nls)
{
	nls->owner = THIS_MODULE;
	return lumiscan_kernel_register_nls(nls);
}
#define register_nls(nls) lumiscan_register_nls(nls)

#define MODULE_ALIAS_NLS(name) MODULE_ALIAS("nls_" __stringify(name))

#endif
