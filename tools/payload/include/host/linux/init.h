/* SPDX-License-Identifier: GPL-2.0 */
/* Host stand-in for <linux/init.h>: on the build machine nothing is discarded after start. */
#ifndef LUMISCAN_STANDIN_HOST_INIT_H
#define LUMISCAN_STANDIN_HOST_INIT_H

#define __init
#define __exit
#define __initdata

#endif
