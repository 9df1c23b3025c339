/* SPDX-License-Identifier: GPL-2.0 */
/*
 * Host stand-in for <linux/module.h>. The payload generator links the
 * kernel's fs/nls tables into one program on the build machine: each
 * table's init function runs before main() and registers the table with
 * the generator (see nls.h), so the generator can ask the kernel's own
 * char2uni for every mapping.
 */
#ifndef LUMISCAN_STANDIN_HOST_MODULE_H
#define LUMISCAN_STANDIN_HOST_MODULE_H

#include <linux/kernel.h>
#include <linux/init.h>

struct module;
#define THIS_MODULE ((struct module *)0)

#define MODULE_LICENSE(license)
#define MODULE_ALIAS(alias)
#define MODULE_AUTHOR(author)
#define MODULE_DESCRIPTION(text)

#define module_init(initfn)                                              \
	static void __attribute__((constructor)) lumiscan_host_init(void) \
	{                                                                \
		(void)initfn();                                          \
	}

/* Tables are never unloaded on the host; the reference keeps the
   compiler from warning about an unused exit function. */
#define module_exit(exitfn) \
	static void (*const lumiscan_host_exit)(void) __attribute__((unused)) = exitfn;

#endif
