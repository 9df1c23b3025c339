/* SPDX-License-Identifier: MIT */
/* Embeds the payload files into the program, one read-only blob each,
 * with a 32-bit size beside it, so the catalogue never reads a file at run
 * time. The build assembles this with the folder of the 41 checked files
 * on the assembler's include path (-Wa,-I). */

    .macro LUMISCAN_PAYLOAD_BLOB id, name
#if defined(__ELF__)
    .section .rodata.lumiscan_payload, "a"
#else
    /* PE/COFF knows no "a" flag and would make the section writable. */
    .section .rdata$lumiscan_payload, "dr"
#endif
    .balign 16
    .globl lumiscan_payload_\id
lumiscan_payload_\id:
    .incbin "\name"
lumiscan_payload_\id\()_end:
    .balign 4
    .globl lumiscan_payload_\id\()_size
lumiscan_payload_\id\()_size:
    .long lumiscan_payload_\id\()_end - lumiscan_payload_\id
    .endm

#define LUMISCAN_PAYLOAD_FILE(id, name) LUMISCAN_PAYLOAD_BLOB id, name
#include "multilang/payload/payload_files.def"

#if defined(__ELF__)
    .section .note.GNU-stack, "", %progbits
#endif
