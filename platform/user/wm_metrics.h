// The tables of system metrics and settings that the build generates from
// metrics.table.
#ifndef KV_USER_WM_METRICS_H
#define KV_USER_WM_METRICS_H

enum WmSettingKind { kWmSettingUint, kWmSettingBool, kWmSettingRect };

struct WmSetting {
  unsigned action;
  WmSettingKind kind;
  int values[4];
};

// Indexed by SM_* code; the codes without a metric hold 0.
extern const int kWmMetricCount;
extern const int kWmMetrics[];
extern const int kWmSettingCount;
extern const WmSetting kWmSettings[];

#endif
