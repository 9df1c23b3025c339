/* SPDX-License-Identifier: GPL-2.0 */
/*
 * Stand-in for <linux/module.h> of Linux 2.6.6 and 2.6.12.6 on ARM,
 * written for lumiscan's payload build.
 *
 * The 2.6 loader takes the module's struct module from its
 * .gnu.linkonce.this_module section and uses it in place, so that record
 * must have the target kernel's layout: the loader reads name, init and
 * exit at their offsets and fills the rest itself. The layouts below are
 * those of the two kernels as configured on the devices we know of
 * (ARMv5, no SMP, 32-byte cache lines, module unloading and kallsyms on).
 * The offsets are pinned at the end; a kernel configured otherwise needs
 * other offsets, which is why a release must be tried on a device.
 */
#ifndef LUMISCAN_STANDIN_26_MODULE_H
#define LUMISCAN_STANDIN_26_MODULE_H

#include <linux/kernel.h>
#include <linux/init.h>

/* The version magic each kernel's loader compares with its own. It names
   the compiler of the kernel (GCC 3.3), not the one building this module:
   what a module must match is the kernel's structure layouts and calling
   convention, which the flags and the layouts below provide. */
#if defined(LUMISCAN_KERNEL_2_6_6)
#define LUMISCAN_VERMAGIC "2.6.6-arm2 ARMv5 gcc-3.3"
#elif defined(LUMISCAN_KERNEL_2_6_12)
#define LUMISCAN_VERMAGIC "2.6.12.6-arm1 ARMv5 gcc-3.3"
#else
#error "define LUMISCAN_KERNEL_2_6_6 or LUMISCAN_KERNEL_2_6_12"
#endif

#define MODULE_NAME_LEN (64 - sizeof(unsigned long))
#define LUMISCAN_L1_CACHE_BYTES 32
#define LUMISCAN_NR_CPUS 1

struct list_head {
	struct list_head *next, *prev;
};

/* local_t on ARM: one word */
struct module_ref {
	long count;
} __attribute__((aligned(LUMISCAN_L1_CACHE_BYTES)));

enum module_state {
	MODULE_STATE_LIVE,
	MODULE_STATE_COMING,
	MODULE_STATE_GOING,
};

/* asm-arm/module.h of both kernels */
struct mod_arch_specific {
	int foo;
};

struct kernel_symbol;
struct exception_table_entry;
struct task_struct;
struct module_sect_attrs;
struct module_param_attrs;
struct kset;
struct kobj_type;
struct dentry;
struct lumiscan_elf32_sym;

#ifdef LUMISCAN_KERNEL_2_6_12
#define KOBJ_NAME_LEN 20
struct kref {
	int refcount;
};
struct kobject {
	char *k_name;
	char name[KOBJ_NAME_LEN];
	struct kref kref;
	struct list_head entry;
	struct kobject *parent;
	struct kset *kset;
	struct kobj_type *ktype;
	struct dentry *dentry;
};
struct module;
struct module_kobject {
	struct kobject kobj;
	struct module *mod;
};
#endif

struct module {
	enum module_state state;
	struct list_head list;
	char name[MODULE_NAME_LEN];
#ifdef LUMISCAN_KERNEL_2_6_12
	/* sysfs, new since 2.6.6. The module's version and source checksum
	   in sysfs (version, srcversion) came only after 2.6.12: a record
	   with them would put init where 2.6.12 reads num_exentries, and the
	   kernel would skip the NULL it finds there without a word. */
	struct module_kobject mkobj;
	struct module_param_attrs *param_attrs;
#endif
	const struct kernel_symbol *syms;
	unsigned int num_syms;
	const unsigned long *crcs;
	const struct kernel_symbol *gpl_syms;
	unsigned int num_gpl_syms;
	const unsigned long *gpl_crcs;
	unsigned int num_exentries;
	const struct exception_table_entry *extable;
	int (*init)(void);
	void *module_init;
	void *module_core;
	unsigned long init_size, core_size;
	unsigned long init_text_size, core_text_size;
	struct mod_arch_specific arch;
	int unsafe;
	int license_gplok;
	/* CONFIG_MODULE_UNLOAD */
	struct module_ref ref[LUMISCAN_NR_CPUS];
	struct list_head modules_which_use_me;
	struct task_struct *waiter;
	void (*exit)(void);
	/* CONFIG_KALLSYMS */
	struct lumiscan_elf32_sym *symtab;
	unsigned long num_symtab;
	char *strtab;
#ifdef LUMISCAN_KERNEL_2_6_12
	struct module_sect_attrs *sect_attrs;
#endif
	void *percpu;
	char *args;
};

#ifdef LUMISCAN_KERNEL_2_6_6
_Static_assert(__builtin_offsetof(struct module, name) == 12, "2.6.6 struct module: name");
_Static_assert(__builtin_offsetof(struct module, init) == 104, "2.6.6 struct module: init");
_Static_assert(__builtin_offsetof(struct module, exit) == 204, "2.6.6 struct module: exit");
_Static_assert(sizeof(struct module) == 256, "2.6.6 struct module: size");
#else
_Static_assert(__builtin_offsetof(struct module, name) == 12, "2.6.12 struct module: name");
_Static_assert(__builtin_offsetof(struct module, init) == 164, "2.6.12 struct module: init");
_Static_assert(__builtin_offsetof(struct module, exit) == 268, "2.6.12 struct module: exit");
_Static_assert(sizeof(struct module) == 320, "2.6.12 struct module: size");
#endif

#define __lumiscan_modinfo_cat2(a, b) a##b
#define __lumiscan_modinfo_cat(a, b) __lumiscan_modinfo_cat2(a, b)
#define MODULE_INFO(tag, info)                                               \
	static const char __lumiscan_modinfo_cat(__mod_##tag, __LINE__)[]   \
		__attribute__((section(".modinfo"), used)) = #tag "=" info

#define MODULE_LICENSE(_license) MODULE_INFO(license, _license)
#define MODULE_ALIAS(_alias) MODULE_INFO(alias, _alias)
#define MODULE_AUTHOR(_author) MODULE_INFO(author, _author)
#define MODULE_DESCRIPTION(_text) MODULE_INFO(description, _text)

extern struct module __this_module;
#define THIS_MODULE (&__this_module)

/* Module local, or the kernel's dummies. */
extern int init_module(void);
extern void cleanup_module(void);

typedef int (*initcall_t)(void);
typedef void (*exitcall_t)(void);

#define module_init(initfn)                              \
	static inline initcall_t __inittest(void)        \
	{                                                \
		return initfn;                           \
	}                                                \
	int init_module(void) __attribute__((alias(#initfn)));

#define module_exit(exitfn)                              \
	static inline exitcall_t __exittest(void)        \
	{                                                \
		return exitfn;                           \
	}                                                \
	void cleanup_module(void) __attribute__((alias(#exitfn)));

#endif
