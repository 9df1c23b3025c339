// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace lumiscan {

// What a kernel module file says about itself: a 32-bit ELF relocatable
// object of either byte order, read as far as the payload checks need
// (sections, symbols, relocations, the .modinfo records).
struct ElfModule {
    static constexpr std::uint16_t kRelocatable = 1;
    static constexpr std::uint16_t kMachinePowerPc = 20;
    static constexpr std::uint16_t kMachineArm = 40;
    static constexpr std::uint8_t kSymbolFile = 4;
    static constexpr std::uint16_t kUndefinedSection = 0;

    struct Section {
        std::string name;
        std::uint32_t type = 0;
        std::uint32_t flags = 0;
        std::span<const std::uint8_t> bytes;  // empty for sections without file contents
        std::uint32_t size = 0;
    };
    struct Symbol {
        std::string name;
        std::uint8_t type = 0;
        std::uint8_t binding = 0;
        std::uint16_t section = 0;
    };
    struct Relocation {
        std::string section;  // the section it patches
        std::uint32_t offset = 0;
        std::uint32_t type = 0;
        std::string symbol;
    };

    bool bigEndian = false;
    std::uint16_t fileType = 0;
    std::uint16_t machine = 0;
    std::uint32_t flags = 0;
    std::vector<Section> sections;
    std::vector<Symbol> symbols;
    std::vector<Relocation> relocations;
    std::vector<std::string> modinfo;  // "license=Dual BSD/GPL", ...

    [[nodiscard]] const Section* section(std::string_view name) const;
    [[nodiscard]] std::vector<std::string> fileSymbols() const;
    [[nodiscard]] std::vector<std::string> undefinedSymbols() const;
    // The value of the first "key=value" record of .modinfo.
    [[nodiscard]] std::optional<std::string> modinfoValue(std::string_view key) const;

    // Nothing unless the bytes are a 32-bit ELF file whose section, symbol
    // and relocation tables lie inside it. Views point into the bytes.
    static std::optional<ElfModule> parse(std::span<const std::uint8_t> bytes);
};

}  // namespace lumiscan
