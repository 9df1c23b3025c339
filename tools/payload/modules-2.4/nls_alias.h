/* SPDX-License-Identifier: GPL-2.0 */
/*
 * Body of lumiscan's own 2.4 modules for the character sets that 2.4 loads
 * by names of their own (sjis, gb2312, euc-kr, big5) and later kernels
 * know only as aliases: each registers its name with the tables of its
 * base codepage, which it loads first. The including file names both
 * through NLS_ALIAS_CHARSET and NLS_BASE_CHARSET.
 */
#include <linux/module.h>
#include <linux/kernel.h>
#include <linux/string.h>
#include <linux/nls.h>
#include <linux/errno.h>

static struct nls_table *base_table;

static struct nls_table table = {
	.charset = NLS_ALIAS_CHARSET,
};

static int __init init_nls_alias(void)
{
	int err;

	base_table = load_nls(NLS_BASE_CHARSET);
	if (!base_table)
		return -EINVAL;
	table.uni2char = base_table->uni2char;
	table.char2uni = base_table->char2uni;
	table.charset2lower = base_table->charset2lower;
	table.charset2upper = base_table->charset2upper;
	err = register_nls(&table);
	if (err)
		unload_nls(base_table);
	return err;
}

static void __exit exit_nls_alias(void)
{
	unregister_nls(&table);
	unload_nls(base_table);
}

module_init(init_nls_alias)
module_exit(exit_nls_alias)

MODULE_LICENSE("Dual BSD/GPL");
