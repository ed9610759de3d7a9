"""The system metrics and settings: the SM_* and SPI_* codes for the
platform header and the tables of their values."""
import re

import deftable

METRIC = re.compile(r"SM_[A-Z0-9_]+$")
SETTING = re.compile(r"SPI_GET[A-Z0-9_]+$")
KINDS = {"uint": 1, "bool": 1, "rect": 4}


def number(row, text, base=10):
    try:
        return int(text, base)
    except ValueError:
        row.fail(f"{text!r} is not a number")


def load(path):
    rows = deftable.read(path)
    deftable.unique(rows, lambda r: r.fields[2] if len(r.fields) > 2 else "", "name")
    metrics, settings = [], []
    values = {}
    for row in rows:
        f = row.fields
        if f[0] == "metric":
            if len(f) != 4:
                row.fail("metric <index> <name> <value> expected")
            index, name, value = number(row, f[1]), f[2], number(row, f[3])
            if not METRIC.match(name):
                row.fail(f"name {name!r}: SM_ and capitals, digits or '_' expected")
            if metrics and index < metrics[-1][0]:
                row.fail(f"index {index} out of order")
            if index in values and values[index] != value:
                row.fail(f"{name} gives {value}, the index {index} has {values[index]}")
            values[index] = value
            metrics.append((index, name, value))
        elif f[0] == "setting":
            if len(f) < 4 or f[3] not in KINDS:
                row.fail("setting <action> <name> uint|bool|rect <value>... expected")
            action, name, kind = number(row, f[1], 16), f[2], f[3]
            if not SETTING.match(name):
                row.fail(f"name {name!r}: SPI_GET and capitals, digits or '_' expected")
            if len(f) - 4 != KINDS[kind]:
                row.fail(f"a {kind} setting takes {KINDS[kind]} value(s)")
            if settings and action <= settings[-1][0]:
                row.fail(f"action 0x{action:04X} out of order")
            settings.append((action, name, kind, [number(row, v) for v in f[4:]]))
        else:
            row.fail(f"metric or setting expected, not {f[0]!r}")
    return metrics, settings


def codes_h(table, definition):
    metrics, settings = table
    out = [deftable.banner(definition, c_style=True), "#ifndef KVPLAT_SYSMETRIC_CODES_H",
           "#define KVPLAT_SYSMETRIC_CODES_H"]
    out += [f"#define {name} {index}" for index, name, _ in metrics]
    out += [f"#define {name} 0x{action:04X}" for action, name, _, _ in settings]
    out += ["#endif", ""]
    return "\n".join(out)


def values_cpp(table, definition):
    metrics, settings = table
    values = {index: value for index, _, value in metrics}
    count = max(values) + 1
    out = [deftable.banner(definition), '#include "wm_metrics.h"', "",
           f"const int kWmMetricCount = {count};", "", "const int kWmMetrics[] = {"]
    out += [f"    {values.get(i, 0)},  /* {i} */" for i in range(count)]
    out += ["};", "", f"const int kWmSettingCount = {len(settings)};", "",
            "/* Ordered by action. */", "const WmSetting kWmSettings[] = {"]
    for action, name, kind, vals in settings:
        vals = vals + [0] * (4 - len(vals))
        out.append(f"    {{0x{action:04X}, kWmSetting{kind.capitalize()}, {{{', '.join(map(str, vals))}}}}},  /* {name} */")
    out += ["};", ""]
    return "\n".join(out)


OUTPUTS = {"sysmetric_codes.h": codes_h, "sysmetric_values.cpp": values_cpp}
