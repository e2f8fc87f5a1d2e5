// Prints one table of the project's performance goals from Google Benchmark JSON
// output (medians of the repetitions) and figures measured outside the benchmark
// binary (a NAME=VALUE line each), as scripts/bench runs them:
//   offroad_bench_table RESULTS.json... [--extra FILE]
// Each row: the work, its figure, its budget and the figure as a ratio of the budget
// (at most 1.00 meets the goal). Rows whose benchmark did not run say so.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

namespace {

// The median of every run, by run name ("BM_X/arg:1"), with its time in the run's unit
// and its counters.
struct Run {
  double realTime = 0;
  double cpuTime = 0;
  std::string unit;
  std::map<std::string, double> counters;
  int repetitions = 1;
};
using Runs = std::map<std::string, Run>;

double toUnit(double value, const std::string& from, const std::string& to) {
  auto scale = [](const std::string& u) {
    if (u == "ns") return 1e-9;
    if (u == "us") return 1e-6;
    if (u == "ms") return 1e-3;
    return 1.0;
  };
  return value * scale(from) / scale(to);
}

// Medians from the aggregates where a run was repeated; a run given once per file (a
// cold start run once per process) takes the median over the files.
struct Collected {
  std::map<std::string, Run> medians;
  std::map<std::string, std::vector<Run>> singles;
};

void readRuns(const std::string& path, Collected& out) {
  std::ifstream in(path);
  if (!in) {
    std::fprintf(stderr, "bench table: cannot read %s\n", path.c_str());
    return;
  }
  // A statistic of a counter that is zero in every round (the spread of a mean of 0) is
  // written as a bare NaN, which JSON does not have: read it as null.
  std::stringstream text;
  text << in.rdbuf();
  static const std::regex NotANumber(R"(:\s*-?(nan|NaN|inf|Infinity)\b)");
  nlohmann::json doc;
  try {
    doc = nlohmann::json::parse(std::regex_replace(text.str(), NotANumber, ": null"));
  } catch (const std::exception& e) {
    std::fprintf(stderr, "bench table: %s is not benchmark output (%s)\n", path.c_str(), e.what());
    return;
  }
  for (const auto& b : doc.value("benchmarks", nlohmann::json::array())) {
    if (b.value("error_occurred", false)) continue;
    const std::string type = b.value("run_type", "");
    const bool median = type == "aggregate" && b.value("aggregate_name", "") == "median";
    if (!median && type != "iteration") continue;
    Run r;
    r.realTime = b.value("real_time", 0.0);
    r.cpuTime = b.value("cpu_time", 0.0);
    r.unit = b.value("time_unit", "ns");
    r.repetitions = b.value("repetitions", 1);
    for (auto it = b.begin(); it != b.end(); ++it) {
      static const char* const Fields[] = {"real_time", "cpu_time", "family_index", "per_family_instance_index",
                                           "repetitions", "repetition_index", "threads", "iterations"};
      if (!it.value().is_number() || std::find(std::begin(Fields), std::end(Fields), it.key()) != std::end(Fields))
        continue;
      r.counters[it.key()] = it.value().get<double>();
    }
    const std::string name = b.value("run_name", b.value("name", ""));
    if (median) {
      out.medians[name] = r;
    } else if (r.repetitions <= 1) {
      out.singles[name].push_back(r);
    }
  }
}

Runs medians(Collected& c) {
  Runs runs = c.medians;
  for (auto& [name, list] : c.singles) {
    if (runs.count(name) || list.empty()) continue;
    std::sort(list.begin(), list.end(), [](const Run& a, const Run& b) { return a.realTime < b.realTime; });
    runs[name] = list[list.size() / 2];
  }
  return runs;
}

std::map<std::string, double> readExtra(const std::string& path) {
  std::map<std::string, double> out;
  std::ifstream in(path);
  std::string line;
  while (std::getline(in, line)) {
    const auto eq = line.find('=');
    if (eq == std::string::npos) continue;
    try {
      out[line.substr(0, eq)] = std::stod(line.substr(eq + 1));
    } catch (const std::exception&) {
    }
  }
  return out;
}

struct Row {
  std::string work;
  std::optional<double> figure;
  std::string unit;
  std::optional<double> budget;  // none: shown for reference
  std::string note;
};

std::string number(double v) {
  if (v == 0) return "0";
  const double a = std::abs(v);
  if (a >= 100) return fmt::format("{:.0f}", v);
  if (a >= 10) return fmt::format("{:.1f}", v);
  return fmt::format("{:.2f}", v);
}

void print(const std::vector<Row>& rows) {
  size_t w = 4;
  for (const Row& r : rows) w = std::max(w, r.work.size());
  std::printf("%-*s  %12s  %12s  %6s  %s\n", static_cast<int>(w), "work", "figure", "budget", "ratio", "");
  std::printf("%s\n", std::string(w + 40, '-').c_str());
  for (const Row& r : rows) {
    const std::string figure = r.figure ? number(*r.figure) + " " + r.unit : "not run";
    const std::string budget = r.budget ? number(*r.budget) + " " + r.unit : "-";
    std::string ratio = "-";
    if (r.figure && r.budget) {
      if (*r.budget > 0) {
        ratio = fmt::format("{:.2f}", *r.figure / *r.budget);
      } else {
        ratio = *r.figure > 0 ? "over" : "0.00";
      }
    }
    std::printf("%-*s  %12s  %12s  %6s  %s\n", static_cast<int>(w), r.work.c_str(), figure.c_str(), budget.c_str(),
                ratio.c_str(), r.note.c_str());
  }
}

}  // namespace

int main(int argc, char** argv) {
  Collected collected;
  std::map<std::string, double> extra;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--extra" && i + 1 < argc) {
      extra = readExtra(argv[++i]);
    } else {
      readRuns(a, collected);
    }
  }
  const Runs runs = medians(collected);
  auto time = [&](const std::string& name, const std::string& unit, bool cpu = false) -> std::optional<double> {
    auto it = runs.find(name);
    if (it == runs.end()) return std::nullopt;
    return toUnit(cpu ? it->second.cpuTime : it->second.realTime, it->second.unit, unit);
  };
  auto counter = [&](const std::string& name, const std::string& key) -> std::optional<double> {
    auto it = runs.find(name);
    if (it == runs.end() || !it->second.counters.count(key)) return std::nullopt;
    return it->second.counters.at(key);
  };
  auto extraValue = [&](const std::string& key) -> std::optional<double> {
    auto it = extra.find(key);
    return it == extra.end() ? std::nullopt : std::optional<double>(it->second);
  };

  std::vector<Row> rows;
  const std::string logic = "BM_FrameWith1000ObjectsOf3Components";
  rows.push_back({"logic frame, 1,000 objects x 3 components", time(logic + "/unrelated:0", "us"), "us", 15.0, ""});
  rows.push_back({"  the same beside 10,000 unrelated components", time(logic + "/unrelated:10000", "us"), "us", 15.0,
                  ""});
  const std::string gameplay = "BM_GameplayFrameLevel0/iterations:900";
  rows.push_back({"headless gameplay frame (level 0, null renderer)", time(gameplay, "us", true), "us", 15.0,
                  "cpu time; the level is finished after about 340 of the 900 frames"});
  // The 900 frames above are mostly the end screens once the level is done; the driving
  // frames alone are the heavier case.
  rows.push_back({"  driving frames only (300 frames)", time("BM_DrivingFrameLevel0/iterations:300", "us", true), "us",
                  15.0, "cpu time"});
  rows.push_back({"  heap allocations in a steady frame", counter(gameplay, "steady_allocs_per_frame"), "/frame", 0.0,
                  fmt::format("the first 60 frames driving; all 900 frames, gates and finish included: {} /frame",
                              number(counter(gameplay, "allocs_per_frame").value_or(0)))});
  const std::string step = "BM_PhysicsStepVehicleTerrainBoxesTriggers";
  rows.push_back({"physics step, vehicle scene", time(step + "/far_statics:0/vehicles:1/iterations:5000", "us"), "us",
                  6.0, ""});
  rows.push_back({"  the same with 20,000 more static boxes",
                  time(step + "/far_statics:20000/vehicles:1/iterations:5000", "us"), "us", 6.0, ""});
  if (auto one = time(step + "/far_statics:0/vehicles:1/iterations:5000", "us"))
    if (auto four = time(step + "/far_statics:0/vehicles:4/iterations:5000", "us"))
      rows.push_back({"  each vehicle beyond the first", (*four - *one) / 3, "us", std::nullopt,
                      fmt::format("(4 vehicles - 1) / 3: {:.2f} of the one-vehicle step", (*four - *one) / 3 / *one)});
  // An in-memory lookup: its CPU time is its cost; the wall time adds whatever time
  // other processes take the core away.
  rows.push_back({"preference read (int)", time("BM_PrefsReadInt", "ns", true), "ns", 30.0, "cpu time"});
  rows.push_back({"preference read (string)", time("BM_PrefsReadString", "ns", true), "ns", 30.0, "cpu time"});
  rows.push_back({"durable preference write", time("BM_PrefsWriteIntDurable/real_time", "us"), "us", 150.0,
                  "wall time, synced commit"});
  rows.push_back({"  the same in the first 32 writes of a run", time("BM_PrefsWriteIntDurableEarlyInRun/real_time", "us"),
                  "us", 150.0, "wall time, store opened again every 32 writes"});

  // The software rasteriser: the slowest shipped level of any environment at each
  // quality level, and the renderer's passes in that level's frame.
  const double renderBudget[] = {8.0, 1000.0 / 60.0, 25.0};
  std::vector<std::string> passes;
  for (int q = 0; q < 3; ++q) {
    std::optional<double> worst;
    std::string worstName;
    int worstEnvironment = -1, worstLevel = -1;
    for (int environment = 0; environment < 3; ++environment)
      for (int level = 0; level < 32; ++level) {
        const std::string name = fmt::format(
            "BM_GameplayFrameHeadless/environment:{}/level:{}/quality:{}/process_time/real_time", environment, level, q);
        if (auto ms = time(name, "ms"); ms && (!worst || *ms > *worst)) {
          worst = ms;
          worstName = name;
          worstEnvironment = environment;
          worstLevel = level;
        }
      }
    std::string note;
    if (worstLevel >= 0) {
      const std::string& name = worstName;
      note = fmt::format("environment {} level {}: shadow {} camera {} overlay {} gui {} ms; cpu {} ms", worstEnvironment,
                         worstLevel,
                         number(counter(name, "shadow_ms").value_or(0)), number(counter(name, "camera_ms").value_or(0)),
                         number(counter(name, "overlay_ms").value_or(0)), number(counter(name, "gui_ms").value_or(0)),
                         number(time(name, "ms", true).value_or(0)));
    }
    rows.push_back({fmt::format("gameplay on the software rasteriser, quality {}", q), worst, "ms", renderBudget[q], note});
  }
  // The menu benchmark's scenes, in its argument order.
  const char* const menuScenes[] = {"Splash", "LevelSelection", "MainMenu", "VehicleSelection"};
  for (size_t i = 0; i < std::size(menuScenes); ++i) {
    const std::string name = fmt::format("BM_MenuFrameHeadless/scene:{}/iterations:36/process_time/real_time", i);
    rows.push_back({fmt::format("menu screen {}, quality 2", menuScenes[i]), time(name, "ms"), "ms", std::nullopt,
                    fmt::format("camera {} overlay {} gui {} ms; cpu {} ms", number(counter(name, "camera_ms").value_or(0)),
                                number(counter(name, "overlay_ms").value_or(0)), number(counter(name, "gui_ms").value_or(0)),
                                number(time(name, "ms", true).value_or(0)))});
  }
  rows.push_back({"headless demo, wall time", extraValue("demo_wall_s"), "s", 2.0, "whole process"});
  rows.push_back({"start-up to an interactive main menu (OpenGL)", time("BM_StartUpToMainMenu/iterations:1/manual_time", "s"),
                  "s", std::nullopt,
                  fmt::format("context {} build {} first frame {} ms",
                              number(counter("BM_StartUpToMainMenu/iterations:1/manual_time", "context_ms").value_or(0)),
                              number(counter("BM_StartUpToMainMenu/iterations:1/manual_time", "build_ms").value_or(0)),
                              number(counter("BM_StartUpToMainMenu/iterations:1/manual_time", "first_frame_ms").value_or(0)))});
  rows.push_back({"  the same process from start to exit", extraValue("startup_process_s"), "s", std::nullopt, ""});
  print(rows);
  return 0;
}
