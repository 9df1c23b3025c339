// SPDX-License-Identifier: MIT
#include "multilang/payload/elf_module.h"

#include "multilang/payload/byte_reader.h"

namespace lumiscan {

namespace {

constexpr std::uint32_t kSymtab = 2;
constexpr std::uint32_t kRela = 4;
constexpr std::uint32_t kNobits = 8;
constexpr std::uint32_t kRel = 9;

std::string stringAt(std::span<const std::uint8_t> table, std::uint32_t offset) {
    std::string text;
    for (std::size_t i = offset; i < table.size() && table[i] != 0; ++i) text.push_back(static_cast<char>(table[i]));
    return text;
}

struct RawSection {
    std::uint32_t name = 0, type = 0, flags = 0, offset = 0, size = 0, link = 0, info = 0, entsize = 0;
};

}  // namespace

const ElfModule::Section* ElfModule::section(std::string_view name) const {
    for (const auto& s : sections) {
        if (s.name == name) return &s;
    }
    return nullptr;
}

std::vector<std::string> ElfModule::fileSymbols() const {
    std::vector<std::string> names;
    for (const auto& s : symbols) {
        if (s.type == kSymbolFile) names.push_back(s.name);
    }
    return names;
}

std::vector<std::string> ElfModule::undefinedSymbols() const {
    std::vector<std::string> names;
    for (const auto& s : symbols) {
        if (s.section == kUndefinedSection && !s.name.empty()) names.push_back(s.name);
    }
    return names;
}

std::optional<std::string> ElfModule::modinfoValue(std::string_view key) const {
    for (const auto& record : modinfo) {
        if (record.size() > key.size() && record.compare(0, key.size(), key) == 0 && record[key.size()] == '=') {
            return record.substr(key.size() + 1);
        }
    }
    return std::nullopt;
}

std::optional<ElfModule> ElfModule::parse(std::span<const std::uint8_t> bytes) {
    // e_ident: magic, class 1 (32-bit), data 1 (little) or 2 (big), version 1
    if (bytes.size() < 52 || bytes[0] != 0x7F || bytes[1] != 'E' || bytes[2] != 'L' || bytes[3] != 'F') {
        return std::nullopt;
    }
    if (bytes[4] != 1 || (bytes[5] != 1 && bytes[5] != 2) || bytes[6] != 1) return std::nullopt;
    ElfModule elf;
    elf.bigEndian = bytes[5] == 2;
    ByteReader in(bytes, elf.bigEndian);
    elf.fileType = *in.u16(16);
    elf.machine = *in.u16(18);
    elf.flags = *in.u32(36);
    std::uint32_t shoff = *in.u32(32);
    std::uint16_t shentsize = *in.u16(46);
    std::uint16_t shnum = *in.u16(48);
    std::uint16_t shstrndx = *in.u16(50);
    if (shentsize < 40 || shstrndx >= shnum || !in.has(shoff, std::size_t{shentsize} * shnum)) return std::nullopt;

    std::vector<RawSection> raw(shnum);
    for (std::uint16_t i = 0; i < shnum; ++i) {
        std::size_t at = shoff + std::size_t{i} * shentsize;
        RawSection& r = raw[i];
        r.name = *in.u32(at);
        r.type = *in.u32(at + 4);
        r.flags = *in.u32(at + 8);
        r.offset = *in.u32(at + 16);
        r.size = *in.u32(at + 20);
        r.link = *in.u32(at + 24);
        r.info = *in.u32(at + 28);
        r.entsize = *in.u32(at + 36);
        if (r.type != kNobits && !in.has(r.offset, r.size)) return std::nullopt;
    }
    auto contents = [&](const RawSection& r) {
        return r.type == kNobits ? std::span<const std::uint8_t>() : in.slice(r.offset, r.size);
    };
    auto names = contents(raw[shstrndx]);
    for (const auto& r : raw) {
        elf.sections.push_back({stringAt(names, r.name), r.type, r.flags, contents(r), r.size});
    }

    // Symbols: the one symbol table of a relocatable object.
    std::vector<std::string> symbolNames;
    for (const auto& r : raw) {
        if (r.type != kSymtab) continue;
        if (r.entsize < 16 || r.link >= shnum) return std::nullopt;
        auto strings = contents(raw[r.link]);
        for (std::uint32_t at = 0; at + 16 <= r.size; at += r.entsize) {
            std::size_t base = std::size_t{r.offset} + at;
            std::uint8_t info = *in.u8(base + 12);
            Symbol symbol{stringAt(strings, *in.u32(base)), static_cast<std::uint8_t>(info & 0xF),
                          static_cast<std::uint8_t>(info >> 4), *in.u16(base + 14)};
            elf.symbols.push_back(symbol);
        }
        break;
    }

    for (const auto& r : raw) {
        if (r.type != kRel && r.type != kRela) continue;
        std::uint32_t step = r.type == kRel ? 8 : 12;
        if (r.entsize < step || r.info >= shnum) return std::nullopt;
        for (std::uint32_t at = 0; at + step <= r.size; at += r.entsize) {
            std::size_t base = std::size_t{r.offset} + at;
            std::uint32_t info = *in.u32(base + 4);
            std::uint32_t symbolIndex = info >> 8;
            Relocation relocation{elf.sections[r.info].name, *in.u32(base), info & 0xFF,
                                  symbolIndex < elf.symbols.size() ? elf.symbols[symbolIndex].name : std::string()};
            elf.relocations.push_back(relocation);
        }
    }

    if (const Section* modinfo = elf.section(".modinfo")) {
        std::string record;
        for (std::uint8_t byte : modinfo->bytes) {
            if (byte == 0) {
                if (!record.empty()) elf.modinfo.push_back(record);
                record.clear();
            } else {
                record.push_back(static_cast<char>(byte));
            }
        }
        if (!record.empty()) elf.modinfo.push_back(record);
    }
    return elf;
}

}  // namespace lumiscan
