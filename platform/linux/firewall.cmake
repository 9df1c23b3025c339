# SPDX-License-Identifier: MIT
# The host firewall as the CLI's empty-discovery hint sees it: firewalld
# through firewall-cmd, ufw through its files, nftables through nft.
target_sources(lumiscan_platform PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/program_output.cpp
  ${CMAKE_CURRENT_LIST_DIR}/firewalld_zone_reader.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ufw_rule_reader.cpp
  ${CMAKE_CURRENT_LIST_DIR}/nft_ruleset_reader.cpp
  ${CMAKE_CURRENT_LIST_DIR}/linux_firewall_probe.cpp
)
