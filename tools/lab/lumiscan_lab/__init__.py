# SPDX-License-Identifier: MIT
"""The lab LAN of lumiscan: network namespaces, bridges and simulated boxes."""

from .lab import Lab, LabProcess, find_device_binary
from .lab_config import LAB_RANGE, LabConfig, LabConfigError, simulator_arguments
from .namespace import LabCommandError

__all__ = ["Lab", "LabProcess", "LabConfig", "LabConfigError", "LabCommandError", "LAB_RANGE",
           "find_device_binary", "simulator_arguments"]
