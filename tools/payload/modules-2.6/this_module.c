/* SPDX-License-Identifier: GPL-2.0 */
/*
 * The part of a 2.6 module that kbuild's modpost would write: the version
 * magic the loader compares with its own, the (empty) list of modules this
 * one needs, and the module record. Written for lumiscan's payload build;
 * compiled once per module with KBUILD_MODNAME set.
 */
#include <linux/module.h>

MODULE_INFO(vermagic, LUMISCAN_VERMAGIC);
/* The character sets use only nls_base, which is built into the kernel;
   euc-jp finds cp932 through load_nls at run time. */
MODULE_INFO(depends, "");

struct module __this_module __attribute__((section(".gnu.linkonce.this_module"))) = {
	.name = __stringify(KBUILD_MODNAME),
	.init = init_module,
	.exit = cleanup_module,
};
