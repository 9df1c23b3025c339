/* SPDX-License-Identifier: GPL-2.0 */
/*
 * Stand-in for <linux/init.h> of Linux 2.4, written for lumiscan's payload
 * build. A 2.4 module keeps all its code: modutils' insmod knows no init
 * sections, so __init and __exit mark nothing.
 */
#ifndef LUMISCAN_STANDIN_24_INIT_H
#define LUMISCAN_STANDIN_24_INIT_H

#define __init
#define __exit
#define __initdata

#endif
