/* SPDX-License-Identifier: GPL-2.0 */
/*
 * Writes the Samba 2.x character-set files of the language payload:
 * codepage definitions (codepage.NNN) and unicode maps (unicode_map.XXX).
 *
 * The mappings come from the Linux kernel's fs/nls tables, linked into this
 * program with the host stand-in headers; their init functions register
 * each table here before main() runs. The kernel tables agree with the
 * vendor tables the devices' files were made from once the few rules in
 * all_codepages below are applied.
 *
 * Usage: lumiscan_payload_samba OUTDIR
 */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <linux/nls.h>

enum { kMaxTables = 16 };
static struct nls_table *registered[kMaxTables];
static int registeredCount;

int lumiscan_host_register_nls(struct nls_table *nls)
{
	if (registeredCount == kMaxTables)
		return -1;
	registered[registeredCount++] = nls;
	return 0;
}

int unregister_nls(struct nls_table *nls)
{
	(void)nls;
	return 0;
}

struct nls_table *load_nls(const char *charset)
{
	for (int i = 0; i < registeredCount; i++)
		if (strcmp(registered[i]->charset, charset) == 0)
			return registered[i];
	return NULL;
}

void unload_nls(struct nls_table *nls)
{
	(void)nls;
}

struct byte_range {
	unsigned char first, last;
};

struct codepage_rules {
	const char *charset;         /* the kernel table */
	unsigned codepage;           /* codepage definition number, 0 for none */
	const char *map_name;        /* unicode map name, NULL for none */
	int double_byte;
	/* Single bytes above 0x7F that the kernel's char2uni maps on its own
	   (half-width katakana); every other single byte above 0x7F of a
	   double-byte codepage is a lead byte only. */
	struct byte_range kernel_singles;
	/* A code left out of the kernel's table: the vendor table of 1998
	   had no euro sign. */
	unsigned excluded_code;
	/* The ASCII case pairs are entries of their own in some definitions
	   (866) and implied in others (850). */
	int ascii_pairs;
	/* Bytes marked only as valid file-name characters: (X, 0, 0, 0). */
	const char *valid_ascii;
	struct byte_range valid_high[2];
};

static const struct codepage_rules all_codepages[] = {
	{.charset = "cp850", .codepage = 850, .map_name = "850",
	 .valid_high = {{0x9C, 0x9C}}},
	{.charset = "cp866", .codepage = 866, .ascii_pairs = 1,
	 .valid_ascii = "0123456789!#$%&'()-@^_`{}~\x7f",
	 .valid_high = {{0xB0, 0xDF}, {0xF8, 0xFF}}},
	{.charset = "koi8-r", .map_name = "KOI8-R"},
	{.charset = "cp932", .codepage = 932, .map_name = "932", .double_byte = 1,
	 .kernel_singles = {0xA1, 0xDF}},
	{.charset = "cp936", .codepage = 936, .map_name = "936", .double_byte = 1},
	{.charset = "cp949", .codepage = 949, .map_name = "949", .double_byte = 1},
	{.charset = "cp950", .codepage = 950, .map_name = "950", .double_byte = 1,
	 .excluded_code = 0xA3E1},
};

/* cp_to_ucs[code] for every code of the codepage, 0 where none. */
struct mapping {
	unsigned short to_ucs[65536];
	int has_double;
};

static const char *out_dir;

static int write_file(const char *name, const unsigned char *bytes, size_t size)
{
	char path[4096];
	FILE *f;

	snprintf(path, sizeof path, "%s/%s", out_dir, name);
	f = fopen(path, "wb");
	if (!f) {
		perror(path);
		return -1;
	}
	if (fwrite(bytes, 1, size, f) != size || fclose(f) != 0) {
		perror(path);
		return -1;
	}
	return 0;
}

static void put16(unsigned char *p, unsigned v)
{
	p[0] = (unsigned char)(v & 0xFF);
	p[1] = (unsigned char)((v >> 8) & 0xFF);
}

static void put32(unsigned char *p, unsigned long v)
{
	put16(p, (unsigned)(v & 0xFFFF));
	put16(p + 2, (unsigned)((v >> 16) & 0xFFFF));
}

static int in_range(struct byte_range r, unsigned b)
{
	return r.last != 0 && r.first <= b && b <= r.last;
}

static void read_mapping(const struct codepage_rules *rules, const struct nls_table *t,
			 struct mapping *m)
{
	unsigned char raw[2];
	wchar_t uni;

	memset(m, 0, sizeof *m);
	if (!rules->double_byte) {
		for (unsigned b = 0; b < 256; b++) {
			raw[0] = (unsigned char)b;
			if (t->char2uni(raw, 1, &uni) == 1)
				m->to_ucs[b] = uni;
		}
		return;
	}
	for (unsigned b = 0; b < 0x80; b++)
		m->to_ucs[b] = (unsigned short)b;
	for (unsigned b = 0x80; b < 256; b++) {
		raw[0] = (unsigned char)b;
		if (in_range(rules->kernel_singles, b) && t->char2uni(raw, 1, &uni) == 1)
			m->to_ucs[b] = uni;
	}
	for (unsigned lead = 0x80; lead < 256; lead++) {
		for (unsigned trail = 0; trail < 256; trail++) {
			unsigned code = lead << 8 | trail;

			raw[0] = (unsigned char)lead;
			raw[1] = (unsigned char)trail;
			if (code == rules->excluded_code || t->char2uni(raw, 2, &uni) != 2)
				continue;
			m->to_ucs[code] = uni;
			m->has_double = 1;
		}
	}
}

static int write_unicode_map(const struct codepage_rules *rules, const struct mapping *m)
{
	const size_t header = 30;
	const size_t forward_entries = m->has_double ? 65536 : 256;
	const size_t size = header + 2 * forward_entries + 2 * 65536;
	unsigned char *file = calloc(1, size);
	unsigned char *forward = file + header;
	unsigned char *reverse = forward + 2 * forward_entries;
	char name[64];
	int rc;

	if (!file)
		return -1;
	put16(file, 0x8001);
	memcpy(file + 2, rules->map_name, strlen(rules->map_name));
	put32(file + 22, (unsigned long)(2 * forward_entries));
	put32(file + 26, 2UL * 65536);
	for (size_t u = 1; u < 65536; u++)
		put16(reverse + 2 * u, '_');
	/* Ascending codes: where two codes give one character, the higher
	   code is the one the reverse table keeps. */
	for (size_t code = 1; code < forward_entries; code++) {
		unsigned u = m->to_ucs[code];

		if (!u)
			continue;
		put16(forward + 2 * code, u);
		put16(reverse + 2 * u, (unsigned)code);
	}
	snprintf(name, sizeof name, "unicode_map.%s", rules->map_name);
	rc = write_file(name, file, size);
	free(file);
	return rc;
}

struct case_entry {
	unsigned char lower, upper, upper_to_lower, lower_to_upper;
	unsigned short unicode; /* of the lower-case letter, the sort key */
};

static int by_unicode(const void *a, const void *b)
{
	const struct case_entry *x = a, *y = b;

	return (int)x->unicode - (int)y->unicode;
}

static int is_valid_only(const struct codepage_rules *rules, unsigned b)
{
	if (rules->valid_ascii && b < 0x80 && b != 0 && strchr(rules->valid_ascii, (int)b))
		return 1;
	return in_range(rules->valid_high[0], b) || in_range(rules->valid_high[1], b);
}

static int write_codepage_definition(const struct codepage_rules *rules, const struct nls_table *t,
				     const struct mapping *m, unsigned char *out, size_t *out_size)
{
	struct case_entry pairs[256], valid[256];
	size_t npairs = 0, nvalid = 0, length;
	char name[64];

	if (!rules->double_byte) {
		for (unsigned l = 1; l < 256; l++) {
			unsigned u = t->charset2upper[l];

			/* A pair only where each letter is the other's case:
			   0xD5 (dotless i) of 850 goes to I, but I comes back to i. */
			if (!u || u == l || t->charset2lower[u] != l || !m->to_ucs[l] || !m->to_ucs[u])
				continue;
			if (!rules->ascii_pairs && (l < 0x80 || u < 0x80))
				continue;
			pairs[npairs++] = (struct case_entry){(unsigned char)l, (unsigned char)u, 1, 1,
							      m->to_ucs[l]};
		}
		for (unsigned b = 1; b < 256; b++)
			if (is_valid_only(rules, b))
				valid[nvalid++] = (struct case_entry){(unsigned char)b, 0, 0, 0,
								      m->to_ucs[b]};
		qsort(pairs, npairs, sizeof pairs[0], by_unicode);
		qsort(valid, nvalid, sizeof valid[0], by_unicode);
	}
	length = 4 * (npairs + nvalid);
	put16(out, 1);
	put16(out + 2, rules->codepage);
	put32(out + 4, (unsigned long)length);
	for (size_t i = 0; i < npairs + nvalid; i++) {
		const struct case_entry *e = i < npairs ? &pairs[i] : &valid[i - npairs];
		unsigned char *p = out + 8 + 4 * i;

		p[0] = e->lower;
		p[1] = e->upper;
		p[2] = e->upper_to_lower;
		p[3] = e->lower_to_upper;
	}
	*out_size = 8 + length;
	snprintf(name, sizeof name, "codepage.%u", rules->codepage);
	return write_file(name, out, *out_size);
}

int main(int argc, char **argv)
{
	static struct mapping mapping;
	unsigned char definition[8 + 4 * 512];
	size_t definition_size;

	if (argc != 2) {
		fprintf(stderr, "usage: %s OUTDIR\n", argv[0]);
		return 2;
	}
	out_dir = argv[1];
	for (size_t i = 0; i < sizeof all_codepages / sizeof all_codepages[0]; i++) {
		const struct codepage_rules *rules = &all_codepages[i];
		const struct nls_table *t = load_nls(rules->charset);

		if (!t) {
			fprintf(stderr, "%s: the kernel table %s is not linked in\n", argv[0],
				rules->charset);
			return 1;
		}
		read_mapping(rules, t, &mapping);
		if (rules->map_name && write_unicode_map(rules, &mapping) != 0)
			return 1;
		if (!rules->codepage)
			continue;
		if (write_codepage_definition(rules, t, &mapping, definition, &definition_size) != 0)
			return 1;
		/* The devices' unicode_map.866 is the 866 codepage definition
		   byte for byte; they were shipped so and expect it so. */
		if (rules->codepage == 866 &&
		    write_file("unicode_map.866", definition, definition_size) != 0)
			return 1;
	}
	return 0;
}
