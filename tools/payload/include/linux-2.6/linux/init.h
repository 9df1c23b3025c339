/* SPDX-License-Identifier: GPL-2.0 */
/*
 * Stand-in for <linux/init.h> of Linux 2.6, written for lumiscan's payload
 * build: the 2.6 module loader frees sections named .init* once the init
 * function has returned and keeps .exit.text while unloading is possible.
 */
#ifndef LUMISCAN_STANDIN_26_INIT_H
#define LUMISCAN_STANDIN_26_INIT_H

#define __init __attribute__((__section__(".init.text")))
#define __exit __attribute__((__section__(".exit.text")))
#define __initdata __attribute__((__section__(".init.data")))

#endif
