// SPDX-License-Identifier: MIT
#include "platform/linux/firewall_rule_readers.h"

#include <algorithm>
#include <map>
#include <sstream>
#include <vector>

#include "platform/linux/firewall_text.h"

namespace lumiscan::platform {

namespace {

using namespace firewall_text;

struct NftToken {
    std::string text;
    bool quoted = false;
};

std::vector<NftToken> nftTokens(const std::string& line) {
    std::vector<NftToken> tokens;
    std::size_t i = 0;
    while (i < line.size()) {
        const char c = line[i];
        if (c == ' ' || c == '\t' || c == '\r') {
            ++i;
        } else if (c == '{' || c == '}' || c == ',' || c == ';') {
            tokens.push_back({std::string(1, c)});
            ++i;
        } else if (c == '"') {
            const auto close = line.find('"', i + 1);
            const auto end = close == std::string::npos ? line.size() : close;
            tokens.push_back({line.substr(i + 1, end - i - 1), true});
            i = end + 1;
        } else {
            const auto end = line.find_first_of(" \t\r{},;\"", i);
            tokens.push_back({line.substr(i, end == std::string::npos ? std::string::npos : end - i)});
            i = end == std::string::npos ? line.size() : end;
        }
    }
    return tokens;
}

int braceBalance(const std::vector<NftToken>& tokens) {
    int balance = 0;
    for (const auto& t : tokens) {
        if (t.quoted) continue;
        if (t.text == "{") ++balance;
        if (t.text == "}") --balance;
    }
    return balance;
}

enum class Match { yes, no, maybe };
enum class Outcome { accept, drop, fallthrough, unknown };

struct NftChain {
    std::string name;
    bool inputFilter = false;  // a filter base chain on the input hook
    bool base = false;
    Outcome policy = Outcome::accept;
    std::vector<std::vector<NftToken>> rules;
};

struct NftTable {
    std::string family;
    std::string name;
    std::map<std::string, std::vector<std::string>> sets;  // name: elements
    std::vector<NftChain> chains;
    const NftChain* chain(const std::string& wanted) const {
        for (const auto& c : chains)
            if (c.name == wanted) return &c;
        return nullptr;
    }
};

std::vector<std::string> setElements(const std::vector<NftToken>& tokens) {
    std::vector<std::string> elements;
    bool inElements = false;
    int depth = 0;
    for (std::size_t i = 0; i < tokens.size(); ++i) {
        const auto& t = tokens[i].text;
        if (!inElements) {
            if (t == "elements" && i + 2 < tokens.size() && tokens[i + 1].text == "=") {
                inElements = true;
                ++i;
            }
            continue;
        }
        if (t == "{") {
            ++depth;
        } else if (t == "}") {
            if (--depth <= 0) break;
        } else if (t != ",") {
            elements.push_back(t);
        }
    }
    return elements;
}

std::vector<NftTable> nftTables(const std::string& text) {
    std::vector<NftTable> tables;
    enum class Where { outside, table, chain, other } where = Where::outside;
    int otherDepth = 0;
    std::string otherName;
    std::vector<NftToken> otherTokens;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        auto tokens = nftTokens(line);
        if (tokens.empty()) continue;
        const int balance = braceBalance(tokens);
        switch (where) {
            case Where::outside:
                if (tokens[0].text == "table" && tokens.size() >= 3 && balance > 0) {
                    tables.push_back({tokens[1].text, tokens[2].text, {}, {}});
                    where = Where::table;
                }
                break;
            case Where::table:
                if (tokens[0].text == "}") {
                    where = Where::outside;
                } else if (tokens[0].text == "chain" && tokens.size() >= 2 && balance > 0) {
                    NftChain chain;
                    chain.name = tokens[1].text;
                    tables.back().chains.push_back(chain);
                    where = Where::chain;
                } else if (balance > 0) {
                    otherName = tokens[0].text == "set" && tokens.size() >= 2 ? tokens[1].text : std::string();
                    otherTokens = tokens;
                    otherDepth = balance;
                    where = Where::other;
                }
                break;
            case Where::other:
                otherTokens.insert(otherTokens.end(), tokens.begin(), tokens.end());
                otherDepth += balance;
                if (otherDepth <= 0) {
                    if (!otherName.empty()) tables.back().sets[otherName] = setElements(otherTokens);
                    where = Where::table;
                }
                break;
            case Where::chain: {
                auto& chain = tables.back().chains.back();
                if (tokens[0].text == "}" && balance < 0) {
                    where = Where::table;
                } else if (tokens[0].text == "type") {
                    // "type filter hook input priority filter; policy drop;"
                    chain.base = true;
                    for (std::size_t i = 0; i + 1 < tokens.size(); ++i) {
                        if (tokens[i].text == "type") chain.inputFilter = tokens[i + 1].text == "filter";
                        if (tokens[i].text == "hook" && tokens[i + 1].text != "input") chain.inputFilter = false;
                        if (tokens[i].text == "policy")
                            chain.policy = tokens[i + 1].text == "drop" ? Outcome::drop : Outcome::accept;
                    }
                    bool hooksInput = false;
                    for (std::size_t i = 0; i + 1 < tokens.size(); ++i)
                        if (tokens[i].text == "hook" && tokens[i + 1].text == "input") hooksInput = true;
                    chain.inputFilter = chain.inputFilter && hooksInput;
                } else if (tokens[0].text != "comment" && tokens[0].text != "devices") {
                    chain.rules.push_back(tokens);
                }
                break;
            }
        }
    }
    return tables;
}

class NftEvaluator {
public:
    NftEvaluator(const NftTable& table, std::uint16_t port) : table_(table), port_(port) {}

    Outcome baseChain(const NftChain& chain) { return run(chain, 0, 0, chain.policy); }

private:
    static constexpr int kJumpDepthLimit = 16;

    // One value of a match at tokens[i]: "13579", "{ 53, 13579 }", "@set",
    // with "!=" before it; i ends past it.
    struct Value {
        std::vector<std::string> items;
        bool negated = false;
        bool known = true;
    };

    Value value(const std::vector<NftToken>& tokens, std::size_t& i) const {
        Value v;
        if (i < tokens.size() && (tokens[i].text == "!=" || tokens[i].text == "==")) {
            v.negated = tokens[i].text == "!=";
            ++i;
        }
        if (i >= tokens.size()) {
            v.known = false;
        } else if (tokens[i].text == "{") {
            for (++i; i < tokens.size() && tokens[i].text != "}"; ++i)
                if (tokens[i].text != ",") v.items.push_back(tokens[i].text);
            ++i;
        } else if (!tokens[i].quoted && tokens[i].text.rfind('@', 0) == 0) {
            auto set = table_.sets.find(tokens[i].text.substr(1));
            if (set == table_.sets.end()) v.known = false;
            else v.items = set->second;
            ++i;
        } else {
            // "established,related" is one word in nft's output.
            std::string word = tokens[i].text;
            std::size_t start = 0;
            while (start <= word.size()) {
                auto comma = word.find(',', start);
                if (comma == std::string::npos) comma = word.size();
                v.items.push_back(word.substr(start, comma - start));
                start = comma + 1;
            }
            ++i;
        }
        return v;
    }

    static Match holds(const Value& v, bool inside) {
        if (!v.known) return Match::maybe;
        return inside != v.negated ? Match::yes : Match::no;
    }

    Match portMatch(const Value& v) const {
        const bool inside = std::any_of(v.items.begin(), v.items.end(),
                                        [&](const std::string& item) { return portItemHolds(item, port_, '-'); });
        return holds(v, inside);
    }

    static Match namedMatch(const Value& v, std::initializer_list<const char*> names) {
        const bool inside = std::any_of(v.items.begin(), v.items.end(), [&](const std::string& item) {
            return std::any_of(names.begin(), names.end(), [&](const char* name) { return item == name; });
        });
        return holds(v, inside);
    }

    // Does the rule's match part take a new UDP datagram to the port from
    // a LAN interface?
    Match matches(const std::vector<NftToken>& tokens) const {
        for (const auto& t : tokens)
            if (!t.quoted && (t.text == "vmap" || t.text == "map")) return Match::maybe;
        Match result = Match::yes;
        std::size_t i = 0;
        auto add = [&](Match m) {
            if (m == Match::no) result = Match::no;
            else if (m == Match::maybe && result == Match::yes) result = Match::maybe;
        };
        while (i < tokens.size() && result != Match::no) {
            const std::string& t = tokens[i].text;
            const std::string next = i + 1 < tokens.size() ? tokens[i + 1].text : std::string();
            if (tokens[i].quoted) return Match::maybe;
            if (isVerdictWord(t) || t == "counter" || t == "log" || t == "comment" || t == "limit" || t == "quota")
                break;  // the statements begin
            if (t == "udp" || t == "th") {
                i += 2;
                Value v = value(tokens, i);
                add(next == "dport" ? portMatch(v) : Match::maybe);
            } else if (t == "tcp" || t == "sctp" || t == "dccp" || t == "icmp" || t == "icmpv6" || t == "igmp" ||
                       t == "ip6" || t == "esp" || t == "ah") {
                return Match::no;
            } else if (t == "meta" && (next == "l4proto" || next == "nfproto" || next == "iif" || next == "iifname")) {
                ++i;  // the same as without "meta"
            } else if (t == "l4proto" || (t == "ip" && next == "protocol")) {
                i += t == "ip" ? 2 : 1;
                add(namedMatch(value(tokens, i), {"udp", "17"}));
            } else if (t == "nfproto") {
                ++i;
                add(namedMatch(value(tokens, i), {"ipv4"}));
            } else if (t == "iif" || t == "iifname") {
                ++i;
                Value v = value(tokens, i);
                // The replies come in on a LAN interface, never on loopback.
                const bool onlyLoopback =
                    !v.items.empty() &&
                    std::all_of(v.items.begin(), v.items.end(), [](const std::string& item) { return item == "lo"; });
                add(!v.known || !onlyLoopback ? Match::maybe : (v.negated ? Match::yes : Match::no));
            } else if (t == "ct" && next == "state") {
                i += 2;
                add(namedMatch(value(tokens, i), {"new"}));
            } else {
                return result == Match::no ? Match::no : Match::maybe;
            }
        }
        return result;
    }

    static bool isVerdictWord(const std::string& t) {
        return t == "accept" || t == "drop" || t == "reject" || t == "return" || t == "jump" || t == "goto" ||
               t == "continue" || t == "queue";
    }

    // `end` is what reaching the end of the chain (or its "return") means:
    // the policy in a base chain, back to the caller in a jumped-to one.
    Outcome run(const NftChain& chain, std::size_t from, int depth, Outcome end) {
        if (depth > kJumpDepthLimit) return Outcome::unknown;
        for (std::size_t r = from; r < chain.rules.size(); ++r) {
            const auto& tokens = chain.rules[r];
            const Match match = matches(tokens);
            if (match == Match::no) continue;
            bool hasMap = false;
            for (const auto& t : tokens)
                if (!t.quoted && (t.text == "vmap" || t.text == "map")) hasMap = true;
            std::optional<Outcome> effect;
            if (hasMap) {
                effect = Outcome::unknown;
            } else {
                for (std::size_t k = tokens.size(); k-- > 0 && !effect;) {
                    if (tokens[k].quoted) continue;
                    const std::string& t = tokens[k].text;
                    if (t == "accept") effect = Outcome::accept;
                    else if (t == "drop" || t == "reject") effect = Outcome::drop;
                    else if (t == "return") effect = end;
                    else if (t == "queue") effect = Outcome::unknown;
                    else if ((t == "jump" || t == "goto") && k + 1 < tokens.size()) {
                        const NftChain* target = table_.chain(tokens[k + 1].text);
                        Outcome inner = target ? run(*target, 0, depth + 1, Outcome::fallthrough) : Outcome::unknown;
                        if (inner == Outcome::fallthrough) inner = t == "jump" ? run(chain, r + 1, depth, end) : end;
                        effect = inner;
                    }
                }
            }
            if (!effect) continue;  // counter or log only
            if (match == Match::yes) return *effect;
            const Outcome without = run(chain, r + 1, depth, end);
            return *effect == without ? without : Outcome::unknown;
        }
        return end;
    }

    const NftTable& table_;
    std::uint16_t port_;
};

}  // namespace

FirewallFinding readNftRuleset(const std::string& ruleset, std::uint16_t port) {
    FirewallFinding finding;
    finding.firewall = Firewall::none;
    finding.port = PortVerdict::allowed;
    bool anyUnknown = false;
    for (const auto& table : nftTables(ruleset)) {
        if (table.family != "ip" && table.family != "inet") continue;
        NftEvaluator evaluator(table, port);
        for (const auto& chain : table.chains) {
            if (!chain.base || !chain.inputFilter) continue;
            finding.firewall = Firewall::nftables;
            const Outcome outcome = evaluator.baseChain(chain);
            if (outcome == Outcome::drop) {
                finding.port = PortVerdict::closed;
                finding.where = table.family + " " + table.name + " " + chain.name;
                return finding;
            }
            if (outcome != Outcome::accept) anyUnknown = true;
        }
    }
    if (anyUnknown) finding.port = PortVerdict::unknown;
    return finding;
}

}  // namespace lumiscan::platform
