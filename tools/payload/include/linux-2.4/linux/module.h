/* SPDX-License-Identifier: GPL-2.0 */
/*
 * Stand-in for <linux/module.h> of Linux 2.4.21-pre4, written for
 * lumiscan's payload build. It gives a module what modutils' insmod reads
 * from a 2.4 object: the .modinfo records (kernel_version=, license=), the
 * global init_module and cleanup_module, and the __this_module record that
 * insmod itself provides and THIS_MODULE points at.
 */
#ifndef LUMISCAN_STANDIN_24_MODULE_H
#define LUMISCAN_STANDIN_24_MODULE_H

#include <linux/kernel.h>
#include <linux/init.h>

/* The release of the generation-1 devices' kernel. */
#define LUMISCAN_UTS_RELEASE "2.4.21-pre4"

struct module;
extern struct module __this_module;
#define THIS_MODULE (&__this_module)

/* insmod finds these records by their symbols' names (__module_license,
   __module_kernel_version), so each tag is given once, as in 2.4. */
#define __lumiscan_modinfo(tag, info)               \
	static const char __module_##tag[]          \
		__attribute__((section(".modinfo"), used)) = #tag "=" info

/* Every 2.4 module carries the release it was built against; insmod
   refuses a mismatch unless forced. */
static const char __module_kernel_version[]
	__attribute__((section(".modinfo"), used)) = "kernel_version=" LUMISCAN_UTS_RELEASE;

#define MODULE_LICENSE(_license) __lumiscan_modinfo(license, _license)
#define MODULE_AUTHOR(_author) __lumiscan_modinfo(author, _author)
#define MODULE_DESCRIPTION(_text) __lumiscan_modinfo(description, _text)
/* 2.4 has no module aliases: its extra character sets are modules of
   their own (nls_sjis.o and the like). */
#define MODULE_ALIAS(alias) extern int __lumiscan_no_alias_in_24

typedef int (*__init_module_func_t)(void);
typedef void (*__cleanup_module_func_t)(void);

#define module_init(initfn)                                          \
	static inline __init_module_func_t __init_module_inline(void) \
	{                                                            \
		return initfn;                                       \
	}                                                            \
	int init_module(void) __attribute__((alias(#initfn)));

#define module_exit(exitfn)                                             \
	static inline __cleanup_module_func_t __cleanup_module_inline(void) \
	{                                                               \
		return exitfn;                                          \
	}                                                               \
	void cleanup_module(void) __attribute__((alias(#exitfn)));

#endif
