// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "multilang/payload/elf_module.h"
#include "multilang/payload/payload_catalogue.h"

using namespace lumiscan;

namespace {

enum class Kernel { Linux24, Linux266, Linux2612 };

struct ModuleFacts {
    Kernel kernel;
    std::string base;  // "nls_euc-jp"
};

ModuleFacts factsOf(std::string_view installedName) {
    std::string name(installedName);
    if (name.ends_with("_12.ko")) return {Kernel::Linux2612, name.substr(0, name.size() - 6)};
    if (name.ends_with(".ko")) return {Kernel::Linux266, name.substr(0, name.size() - 3)};
    return {Kernel::Linux24, name.substr(0, name.size() - 2)};
}

std::vector<const PayloadResource*> modules() {
    std::vector<const PayloadResource*> found;
    for (const auto& r : PayloadCatalogue::embedded().resources()) {
        if (r.installedName.starts_with("nls_")) found.push_back(&r);
    }
    return found;
}

std::uint32_t word(std::span<const std::uint8_t> bytes, std::size_t at) {
    return bytes[at] | bytes[at + 1] << 8 | bytes[at + 2] << 16 | static_cast<std::uint32_t>(bytes[at + 3]) << 24;
}

bool containsText(std::span<const std::uint8_t> bytes, std::string_view text) {
    std::string needle(text);
    needle.push_back('\0');
    return std::search(bytes.begin(), bytes.end(), needle.begin(), needle.end()) != bytes.end();
}

// The relocation types each kernel's loader applies (2.4: modutils' insmod).
const std::set<std::uint32_t> kArmRelocations = {1 /*PC24*/, 2 /*ABS32*/};
const std::set<std::uint32_t> kPowerPcRelocations = {1 /*ADDR32*/, 4 /*ADDR16_LO*/, 5 /*ADDR16_HI*/, 6 /*ADDR16_HA*/,
                                                     10 /*REL24*/};

}  // namespace

TEST(PayloadModules, TwentyEightModulesForThreeKernels) {
    std::map<Kernel, int> perKernel;
    for (const auto* m : modules()) ++perKernel[factsOf(m->installedName).kernel];
    EXPECT_EQ(perKernel[Kernel::Linux24], 12);
    EXPECT_EQ(perKernel[Kernel::Linux266], 8);
    EXPECT_EQ(perKernel[Kernel::Linux2612], 8);
}

TEST(PayloadModules, ElfHeaderModinfoAndSourceOfEveryModule) {
    for (const auto* m : modules()) {
        SCOPED_TRACE(std::string(m->installedName));
        const ModuleFacts facts = factsOf(m->installedName);
        auto elf = ElfModule::parse(m->bytes);
        ASSERT_TRUE(elf.has_value());
        EXPECT_EQ(elf->fileType, ElfModule::kRelocatable);
        EXPECT_EQ(elf->modinfoValue("license"), "Dual BSD/GPL");
        auto files = elf->fileSymbols();
        ASSERT_FALSE(files.empty());
        EXPECT_EQ(files.front(), facts.base + ".c");

        const std::set<std::string> defined = [&] {
            std::set<std::string> names;
            for (const auto& s : elf->symbols) {
                if (s.section != ElfModule::kUndefinedSection && s.binding == 1) names.insert(s.name);
            }
            return names;
        }();
        EXPECT_EQ(defined.count("init_module"), 1u);
        EXPECT_EQ(defined.count("cleanup_module"), 1u);

        std::set<std::string> allowedUndefined = {"register_nls", "unregister_nls", "load_nls", "unload_nls"};
        const auto& relocations = facts.kernel == Kernel::Linux24 ? kPowerPcRelocations : kArmRelocations;
        if (facts.kernel == Kernel::Linux24) {
            EXPECT_EQ(elf->machine, ElfModule::kMachinePowerPc);
            EXPECT_TRUE(elf->bigEndian);
            EXPECT_EQ(elf->modinfoValue("kernel_version"), "2.4.21-pre4");
            EXPECT_FALSE(elf->modinfoValue("alias").has_value());
            EXPECT_EQ(elf->section(".gnu.linkonce.this_module"), nullptr);
            allowedUndefined.insert("__this_module");  // insmod provides it
            // insmod finds the records by these symbols.
            for (std::string_view record : {"__module_kernel_version", "__module_license"}) {
                EXPECT_TRUE(std::any_of(elf->symbols.begin(), elf->symbols.end(), [&](const ElfModule::Symbol& s) {
                    return s.name == record;
                })) << record;
            }
        } else {
            EXPECT_EQ(elf->machine, ElfModule::kMachineArm);
            EXPECT_FALSE(elf->bigEndian);
            EXPECT_EQ(elf->modinfoValue("vermagic"),
                      facts.kernel == Kernel::Linux266 ? "2.6.6-arm2 ARMv5 gcc-3.3" : "2.6.12.6-arm1 ARMv5 gcc-3.3");
            EXPECT_EQ(elf->modinfoValue("depends"), "");
            // The old ABI: no EABI version in the flags.
            EXPECT_EQ(elf->flags & 0xFF000000u, 0u);
        }
        for (const auto& name : elf->undefinedSymbols()) EXPECT_EQ(allowedUndefined.count(name), 1u) << name;
        for (const auto& r : elf->relocations) {
            EXPECT_EQ(relocations.count(r.type), 1u) << r.section << " type " << r.type;
        }
    }
}

TEST(PayloadModules, AliasesOfThe26DoubleByteModules) {
    const std::map<std::string, std::string> aliases = {
        {"nls_cp932", "nls_sjis"}, {"nls_cp936", "nls_gb2312"}, {"nls_cp949", "nls_euc-kr"}, {"nls_cp950", "nls_big5"}};
    for (const auto* m : modules()) {
        const ModuleFacts facts = factsOf(m->installedName);
        if (facts.kernel == Kernel::Linux24) continue;
        auto elf = ElfModule::parse(m->bytes);
        ASSERT_TRUE(elf.has_value());
        auto it = aliases.find(facts.base);
        if (it == aliases.end()) {
            EXPECT_FALSE(elf->modinfoValue("alias").has_value()) << m->installedName;
        } else {
            EXPECT_EQ(elf->modinfoValue("alias"), it->second) << m->installedName;
        }
    }
}

TEST(PayloadModules, ModuleRecordOfThe26ModulesNamesTheModule) {
    for (const auto* m : modules()) {
        const ModuleFacts facts = factsOf(m->installedName);
        if (facts.kernel == Kernel::Linux24) continue;
        SCOPED_TRACE(std::string(m->installedName));
        auto elf = ElfModule::parse(m->bytes);
        ASSERT_TRUE(elf.has_value());
        const auto* record = elf->section(".gnu.linkonce.this_module");
        ASSERT_NE(record, nullptr);

        // The name at offset 12, with underscores where the file has hyphens.
        std::string expectedName = facts.base;
        std::replace(expectedName.begin(), expectedName.end(), '-', '_');
        ASSERT_GE(record->bytes.size(), 72u);
        std::string name(reinterpret_cast<const char*>(record->bytes.data()) + 12);
        EXPECT_EQ(name, expectedName);
        EXPECT_EQ(word(record->bytes, 0), 0u);  // state: the loader sets it
    }
}

namespace {

// The module record as the relocation table says the loader will see it,
// read straight from the ELF tables (32-bit, little-endian ARM) so that
// nothing of the build's own layout or reader stands between the file and
// the offsets checked.
struct ModuleRecordLinks {
    std::uint32_t size = 0;
    std::map<std::uint32_t, std::string> symbolAt;  // offset in the record -> symbol
};

std::uint16_t half(std::span<const std::uint8_t> bytes, std::size_t at) {
    return static_cast<std::uint16_t>(bytes[at] | bytes[at + 1] << 8);
}

std::string cString(std::span<const std::uint8_t> bytes, std::size_t at) {
    std::string text;
    while (at < bytes.size() && bytes[at] != 0) text.push_back(static_cast<char>(bytes[at++]));
    return text;
}

std::optional<ModuleRecordLinks> moduleRecordLinks(std::span<const std::uint8_t> elf) {
    constexpr std::uint32_t kRel = 9;
    if (elf.size() < 52 || elf[4] != 1 /*ELFCLASS32*/ || elf[5] != 1 /*little-endian*/) return std::nullopt;
    const std::uint32_t sectionTable = word(elf, 0x20);
    const std::uint16_t entrySize = half(elf, 0x2E), count = half(elf, 0x30), namesIndex = half(elf, 0x32);
    if (entrySize < 40 || namesIndex >= count || sectionTable + std::size_t{count} * entrySize > elf.size()) {
        return std::nullopt;
    }
    auto header = [&](std::uint32_t index, std::size_t field) {
        return word(elf, sectionTable + index * entrySize + field);
    };
    auto contents = [&](std::uint32_t index) -> std::span<const std::uint8_t> {
        const std::uint32_t offset = header(index, 16), size = header(index, 20);
        if (offset > elf.size() || size > elf.size() - offset) return {};
        return elf.subspan(offset, size);
    };
    const auto names = contents(namesIndex);

    std::optional<std::uint32_t> record;
    for (std::uint32_t i = 0; i < count; ++i) {
        if (cString(names, header(i, 0)) == ".gnu.linkonce.this_module") record = i;
    }
    if (!record) return std::nullopt;
    ModuleRecordLinks links;
    links.size = header(*record, 20);
    for (std::uint32_t i = 0; i < count; ++i) {
        if (header(i, 4) != kRel || header(i, 28) != *record) continue;
        const std::uint32_t symtab = header(i, 24);
        if (symtab >= count) return std::nullopt;
        const auto symbols = contents(symtab);
        const auto strings = contents(header(symtab, 24) < count ? header(symtab, 24) : 0);
        const auto entries = contents(i);
        for (std::size_t at = 0; at + 8 <= entries.size(); at += 8) {
            const std::uint32_t symbol = word(entries, at + 4) >> 8;
            if (std::size_t{symbol} * 16 + 16 > symbols.size()) return std::nullopt;
            links.symbolAt[word(entries, at)] = cString(strings, word(symbols, symbol * 16));
        }
    }
    return links;
}

}  // namespace

// Where each kernel's loader reads the module's init and exit functions in
// the record it takes from the module (ARMv5 without SMP, 32-byte cache
// lines, unloading and kallsyms on), and the record's size. A record of
// another layout loads without a complaint and never runs its init.
TEST(PayloadModules, ModuleRecordOfThe26ModulesInEachKernelsLayout) {
    struct Layout {
        Kernel kernel;
        std::uint32_t init, exit, size;
    };
    const std::vector<Layout> layouts = {{Kernel::Linux266, 104, 204, 256}, {Kernel::Linux2612, 164, 268, 320}};
    std::map<Kernel, int> checked;
    for (const auto* m : modules()) {
        const ModuleFacts facts = factsOf(m->installedName);
        const auto layout =
            std::find_if(layouts.begin(), layouts.end(), [&](const Layout& l) { return l.kernel == facts.kernel; });
        if (layout == layouts.end()) continue;
        SCOPED_TRACE(std::string(m->installedName));
        auto links = moduleRecordLinks(m->bytes);
        ASSERT_TRUE(links.has_value()) << "no .gnu.linkonce.this_module, or ELF tables outside the file";
        EXPECT_EQ(links->size, layout->size);
        EXPECT_EQ(links->symbolAt, (std::map<std::uint32_t, std::string>{{layout->init, "init_module"},
                                                                         {layout->exit, "cleanup_module"}}));
        ++checked[facts.kernel];
    }
    EXPECT_EQ(checked[Kernel::Linux266], 8);
    EXPECT_EQ(checked[Kernel::Linux2612], 8);
}

TEST(PayloadModules, ModulesThatLoadTheirBaseTable) {
    // The 2.4 alias modules are the project's own: each registers its name
    // with the tables of its base codepage. euc-jp loads cp932 in every build.
    const std::map<std::string, std::pair<std::string, std::string>> loaders = {
        {"nls_sjis.o", {"sjis", "cp932"}},        {"nls_gb2312.o", {"gb2312", "cp936"}},
        {"nls_euc-kr.o", {"euc-kr", "cp949"}},    {"nls_big5.o", {"big5", "cp950"}},
        {"nls_euc-jp.o", {"euc-jp", "cp932"}},    {"nls_euc-jp.ko", {"euc-jp", "cp932"}},
        {"nls_euc-jp_12.ko", {"euc-jp", "cp932"}}};
    for (const auto* m : modules()) {
        SCOPED_TRACE(std::string(m->installedName));
        auto elf = ElfModule::parse(m->bytes);
        ASSERT_TRUE(elf.has_value());
        auto undefined = elf->undefinedSymbols();
        const bool loads = std::count(undefined.begin(), undefined.end(), "load_nls") == 1;
        auto it = loaders.find(std::string(m->installedName));
        EXPECT_EQ(loads, it != loaders.end());
        if (it == loaders.end()) continue;
        EXPECT_TRUE(containsText(m->bytes, it->second.first));
        EXPECT_TRUE(containsText(m->bytes, it->second.second));
        EXPECT_EQ(std::count(undefined.begin(), undefined.end(), "unload_nls"), 1);
    }
}

// binutils' readelf, independent of the project's reader, on every module.
TEST(PayloadModules, ReadelfAgreesOnMachineByteOrderAndModinfo) {
    if (std::system("readelf --version > /dev/null 2>&1") != 0) GTEST_SKIP() << "binutils' readelf is not installed";
    const auto dir =
        std::filesystem::temp_directory_path() / ("lumiscan-payload-modules-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    for (const auto* m : modules()) {
        SCOPED_TRACE(std::string(m->installedName));
        const auto path = dir / std::string(m->installedName);
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(m->bytes.data()), static_cast<std::streamsize>(m->bytes.size()));
        std::string output;
        const std::string command = "readelf -h -p .modinfo '" + path.string() + "' 2>&1";
        if (FILE* pipe = popen(command.c_str(), "r")) {
            std::array<char, 512> chunk{};
            while (std::fgets(chunk.data(), static_cast<int>(chunk.size()), pipe)) output += chunk.data();
            pclose(pipe);
        }
        const bool is24 = factsOf(m->installedName).kernel == Kernel::Linux24;
        EXPECT_NE(output.find("ELF32"), std::string::npos);
        EXPECT_NE(output.find("REL (Relocatable file)"), std::string::npos);
        EXPECT_NE(output.find(is24 ? "big endian" : "little endian"), std::string::npos);
        EXPECT_NE(output.find(is24 ? "PowerPC" : "Machine:                           ARM"), std::string::npos);
        EXPECT_NE(output.find("license=Dual BSD/GPL"), std::string::npos);
        EXPECT_NE(output.find(is24 ? "kernel_version=2.4.21-pre4" : "vermagic=2.6."), std::string::npos);
    }
    std::filesystem::remove_all(dir);
}
