// SPDX-License-Identifier: MIT
#include "multilang/payload/payload_inspection.h"

#include <array>
#include <optional>

#include "multilang/payload/elf_module.h"
#include "multilang/payload/samba_codepage_file.h"
#include "multilang/payload/samba_unicode_map.h"

namespace lumiscan {

namespace {

// The three kernels of the devices, by the build record each module
// carries and the loader compares.
struct KernelBuild {
    std::string_view fileEnding;  // of the installed name
    std::string_view recordKey;
    std::string_view recordValue;
    std::uint16_t machine;
    bool bigEndian;
    std::string_view description;
};

constexpr std::array<KernelBuild, 3> kKernelBuilds = {{
    {"_12.ko", "vermagic", "2.6.12.6-arm1 ARMv5 gcc-3.3", ElfModule::kMachineArm, false, "2.6.12.6 ARM"},
    {".ko", "vermagic", "2.6.6-arm2 ARMv5 gcc-3.3", ElfModule::kMachineArm, false, "2.6.6 ARM"},
    {".o", "kernel_version", "2.4.21-pre4", ElfModule::kMachinePowerPc, true, "2.4.21-pre4 PowerPC"},
}};

bool endsWith(std::string_view text, std::string_view ending) {
    return text.size() >= ending.size() && text.substr(text.size() - ending.size()) == ending;
}

std::string machineName(std::uint16_t machine) {
    switch (machine) {
        case ElfModule::kMachineArm: return "ARM";
        case ElfModule::kMachinePowerPc: return "PowerPC";
        default: return "machine " + std::to_string(machine);
    }
}

std::string describeCodepage(const SambaCodepageFile& file) {
    std::string text = "codepage definition, codepage " + std::to_string(file.codepage) + ", ";
    if (file.entries.empty()) return text + "no entries";
    return text + std::to_string(file.entries.size()) + (file.entries.size() == 1 ? " entry" : " entries");
}

std::string describeUnicodeMap(const SambaUnicodeMap& map) {
    return "unicode map \"" + map.codepageName + "\", " + (map.doubleByte() ? "double-byte" : "single-byte");
}

std::string describeModule(const ElfModule& elf) {
    auto files = elf.fileSymbols();
    std::string text = "module " + (files.empty() ? std::string("(no source named)") : files.front());
    for (const auto& build : kKernelBuilds) {
        if (elf.modinfoValue(build.recordKey) == build.recordValue) return text + ", " + std::string(build.description);
    }
    return text + ", unknown kernel, " + machineName(elf.machine);
}

std::string codepageProblem(std::string_view wantedCodepage, std::span<const std::uint8_t> bytes) {
    auto file = SambaCodepageFile::parse(bytes);
    if (!file) return "not a codepage definition (version 1 header with a matching length)";
    if (std::to_string(file->codepage) != wantedCodepage) {
        return "codepage definition for codepage " + std::to_string(file->codepage) + ", not " +
               std::string(wantedCodepage);
    }
    return {};
}

std::string moduleProblem(const KernelBuild& build, std::span<const std::uint8_t> bytes) {
    auto elf = ElfModule::parse(bytes);
    if (!elf) return "not a 32-bit ELF file";
    const std::string wanted = machineName(build.machine) + (build.bigEndian ? " big-endian" : " little-endian");
    if (elf->machine != build.machine || elf->bigEndian != build.bigEndian) {
        return "ELF for " + machineName(elf->machine) + (elf->bigEndian ? " big-endian" : " little-endian") + ", not " +
               wanted;
    }
    if (elf->fileType != ElfModule::kRelocatable)
        return "not a relocatable object (ELF type " + std::to_string(elf->fileType) + ")";
    auto record = elf->modinfoValue(build.recordKey);
    if (record != build.recordValue) {
        return "built for another kernel: .modinfo has " + std::string(build.recordKey) + "=" +
               (record ? *record : std::string("(none)")) + ", the device needs " + std::string(build.recordValue);
    }
    return {};
}

}  // namespace

std::string describePayload(std::span<const std::uint8_t> bytes) {
    if (auto file = SambaCodepageFile::parse(bytes)) return describeCodepage(*file);
    if (auto map = SambaUnicodeMap::parse(bytes)) return describeUnicodeMap(*map);
    if (auto elf = ElfModule::parse(bytes)) return describeModule(*elf);
    return "unknown (" + std::to_string(bytes.size()) + " bytes)";
}

std::string payloadProblem(std::string_view installedName, std::span<const std::uint8_t> bytes) {
    constexpr std::string_view kCodepage = "codepage.";
    constexpr std::string_view kUnicodeMap = "unicode_map.";
    if (installedName.starts_with(kCodepage)) return codepageProblem(installedName.substr(kCodepage.size()), bytes);
    if (installedName.starts_with(kUnicodeMap)) {
        std::string_view name = installedName.substr(kUnicodeMap.size());
        // The devices' unicode_map.866 holds the 866 codepage definition.
        if (name == "866" && codepageProblem(name, bytes).empty()) return {};
        auto map = SambaUnicodeMap::parse(bytes);
        if (!map) return "not a unicode map (version 0x8001 header with matching table lengths)";
        if (map->codepageName != name)
            return "unicode map for \"" + map->codepageName + "\", not \"" + std::string(name) + "\"";
        if (map->fromUcs2Table.size() != 2 * 65536 ||
            (map->toUcs2Table.size() != 2 * 256 && map->toUcs2Table.size() != 2 * 65536)) {
            return "unicode map tables of unexpected lengths";
        }
        return {};
    }
    if (installedName.starts_with("nls_")) {
        for (const auto& build : kKernelBuilds) {
            if (endsWith(installedName, build.fileEnding)) return moduleProblem(build, bytes);
        }
    }
    return "not a payload file name";
}

}  // namespace lumiscan
