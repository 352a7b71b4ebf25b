/*
 * Turns a run's records into a folder of CSV tables and has gnuplot draw them. The event and
 * health tables grow during the run: startStreams writes their headers, and appendStreams then
 * moves new rows from the recorder into them. writeTables writes the other tables in one go, along
 * with the plot script, so drawPlots has to come after it. The functions share no state but the
 * folder on disk, and a failure comes back as false with a message in error.
 */
#include "sim/SiegeReport.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <fstream>
#include <set>
#include <sstream>

extern char** environ;

namespace zf {

namespace fs = std::filesystem;

namespace {

// Written next to the tables, so a designer can change a plot and draw it again by hand.
constexpr const char* kPlotScript = R"gp(# Plots of a siege simulation; run "gnuplot plots.gp" in this folder.
set datafile separator ","
set terminal pngcairo size 1000,600 enhanced font ",11"
set key outside right top
set grid

set output "difficulty.png"
set title "Difficulty by wave"
set xlabel "wave"
set ylabel "zombies, hit points"
set y2label "wave length (s)"
set y2tics
plot "waves.csv" using "wave":"zombies" with linespoints title "zombies", \
     "" using "wave":"damage_taken" with linespoints title "damage taken", \
     "" using "wave":"duration_s" axes x1y2 with linespoints title "length (s)"
unset y2label
unset y2tics

set output "money.png"
set title "Money by wave"
set ylabel "coins"
plot "waves.csv" using "wave":"money_earned" with linespoints title "earned", \
     "" using "wave":"money_spent" with linespoints title "spent", \
     "" using "wave":"money_held" with linespoints title "held after the break"

set output "doorways.png"
set title "How long each doorway held (at least one plank up)"
set ylabel "seconds of the wave"
set style data linespoints
doorways = system("tail -n +2 doorways.csv | cut -d, -f3 | sort -u | tr '\n' ' '")
plot for [d in doorways] "doorways.csv" using (strcol(3) eq d ? $1 : NaN):"held_s" title d

set output "health.png"
set title "The bot's health over each wave"
set xlabel "seconds since the wave began"
set ylabel "health (share)"
set yrange [0:1.05]
runs = system("tail -n +2 health.csv | cut -d, -f1,2 | sort -t, -k1,1n -k2,2n -u | tr '\n' ' '")
plot for [r in runs] "health.csv" using (strcol(1).",".strcol(2) eq r ? $3 : NaN):4 with lines \
     title "wave ".r[1:strstrt(r, ",") - 1].(r[strstrt(r, ",") + 1:] eq "1" ? "" : " (attempt ".r[strstrt(r, ",") + 1:].")")
)gp";

// A failed open leaves the stream in a failed state that the later calls keep, so one test covers
// open, write and close. The close has to come before that test: it flushes the buffer, and a full
// disk may show up only then.
bool writeFile(const fs::path& file, const std::string& text, std::string& error, bool append = false) {
    std::ofstream out(file, std::ios::binary | (append ? std::ios::app : std::ios::trunc));
    out << text;
    out.close();
    if (!out) {
        error = "could not write " + file.string();
        return false;
    }
    return true;
}

// Six significant digits, not six decimals: 12.5 stays 12.5, 1234.5678 becomes 1234.57 and 1234567
// becomes 1.23457e+06.
std::string number(double value) {
    std::ostringstream out;
    out.precision(6);
    out << value;
    return out.str();
}

} // namespace

// Quotes inside the text are doubled before the whole is wrapped: a"b becomes "a""b". Text with
// none of the four characters comes back unchanged.
std::string SiegeReport::csvField(const std::string& text) {
    if (text.find_first_of(",\"\r\n") == std::string::npos) return text;
    std::string quoted = "\"";
    for (char c : text) {
        if (c == '"') quoted += '"';
        quoted += c;
    }
    return quoted + '"';
}

bool SiegeReport::writeTables(const fs::path& folder, const SiegeRecorder& recorder,
                              const std::vector<LevelFaultFinder::Fault>& faults, std::string& error) {
    std::error_code ec;
    fs::create_directories(folder, ec);
    if (ec) {
        error = "could not make the report folder " + folder.string() + ": " + ec.message();
        return false;
    }
    // The kinds of all waves are gathered first, because the header is written once and every row
    // needs the same columns. The set is sorted, so header and rows list them in the same order.
    std::set<std::string> kinds;
    for (const auto& wave : recorder.waves())
        for (const auto& [kind, count] : wave.zombiesByKind) kinds.insert(kind);

    std::ostringstream waves;
    // kPlotScript finds most columns by name but takes the doorway and the health columns by
    // position, so a renamed or moved column needs a change there too.
    waves << "wave,attempt,area,outcome,duration_s,first_contact_s,zombies";
    for (const std::string& kind : kinds) waves << ',' << csvField("zombies_" + kind);
    waves << ",kills,damage_taken,damage_dealt,money_earned,money_spent,money_held,deaths,lowest_health,error_lines,"
             "resident_mb\n";
    std::ostringstream doorways;
    doorways << "wave,attempt,doorway,nailed,broken,arrivals,held_s\n";
    for (const auto& w : recorder.waves()) {
        int32_t zombies = 0;
        for (const auto& [kind, count] : w.zombiesByKind) zombies += count;
        waves << w.wave << ',' << w.attempt << ',' << w.area << ',' << w.outcome << ',' << number(w.duration) << ','
              << number(w.firstContact) << ',' << zombies;
        for (const std::string& kind : kinds) {
            // A kind that did not come in this wave gets 0, which keeps the columns after it in
            // place: with kinds A and B in the run, a wave of four B gives 0,4.
            const auto found = w.zombiesByKind.find(kind);
            waves << ',' << (found == w.zombiesByKind.end() ? 0 : found->second);
        }
        waves << ',' << w.kills << ',' << number(w.damageTaken) << ',' << number(w.damageDealt) << ','
              << w.moneyEarned << ',' << w.moneySpent << ',' << w.moneyHeld << ',' << w.deaths << ','
              << number(w.lowestHealth) << ',' << w.errorLines << ',' << number(w.residentMegabytes) << '\n';
        for (const auto& [name, d] : w.doorways)
            doorways << w.wave << ',' << w.attempt << ',' << csvField(name) << ',' << d.nailed << ',' << d.broken
                     << ',' << d.arrivals << ',' << number(d.heldSeconds) << '\n';
    }
    std::ostringstream faultTable;
    faultTable << "kind,object,x,y,z,time_s,detail\n";
    for (const auto& f : faults)
        faultTable << csvField(f.kind) << ',' << csvField(f.object) << ',' << number(f.position.x) << ','
                   << number(f.position.y) << ',' << number(f.position.z) << ',' << number(f.time) << ','
                   << csvField(f.detail) << '\n';
    // The first file that fails ends the chain, so error names that one and the files after it are
    // not written.
    return writeFile(folder / "waves.csv", waves.str(), error) &&
           writeFile(folder / "doorways.csv", doorways.str(), error) &&
           writeFile(folder / "faults.csv", faultTable.str(), error) &&
           writeFile(folder / "plots.gp", kPlotScript, error);
}

bool SiegeReport::startStreams(const fs::path& folder, std::string& error) {
    std::error_code ec;
    fs::create_directories(folder, ec);
    if (ec) {
        error = "could not make the report folder " + folder.string() + ": " + ec.message();
        return false;
    }
    // Both files are truncated, so rows of an earlier run in the same folder are gone.
    // appendStreams adds bare rows without a header and relies on this call having come first.
    return writeFile(folder / "events.csv", "time_s,wave,event,object,x,y,z\n", error) &&
           writeFile(folder / "health.csv", "wave,attempt,time_s,health\n", error);
}

// Each take empties the recorder's list, so no row is written twice however often this is called;
// with nothing new the files keep their contents.
bool SiegeReport::appendStreams(const fs::path& folder, SiegeRecorder& recorder, std::string& error) {
    std::ostringstream events;
    for (const auto& e : recorder.takeEvents())
        events << number(e.time) << ',' << e.wave << ',' << e.kind << ',' << csvField(e.object) << ','
               << number(e.position.x) << ',' << number(e.position.y) << ',' << number(e.position.z) << '\n';
    std::ostringstream health;
    for (const auto& h : recorder.takeHealth())
        health << h.wave << ',' << h.attempt << ',' << number(h.time) << ',' << number(h.health) << '\n';
    return writeFile(folder / "events.csv", events.str(), error, true) &&
           writeFile(folder / "health.csv", health.str(), error, true);
}

bool SiegeReport::drawPlots(const fs::path& folder, std::string& error) {
    // gnuplot runs in the report folder on its own script: no shell sees any name of ours.
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The child carries out these actions in order before gnuplot starts. The script's relative
    // file names then resolve in the report folder, and standard output is discarded while error
    // messages still get through.
    posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    char program[] = "gnuplot";
    char script[] = "plots.gp";
    char* argv[] = {program, script, nullptr};
    pid_t pid = 0;
    // posix_spawnp searches PATH and returns the error number itself instead of setting errno. Any
    // value but 0 means there is no child to wait for.
    const int failed = posix_spawnp(&pid, program, &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    if (failed) {
        error = "gnuplot was not found: the tables are written, the plots are not (install gnuplot-nox)";
        return false;
    }
    int status = 0;
    if (waitpid(pid, &status, 0) < 0 || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        // A failed start can also show up only as a child that exits with 127, so that code gets
        // the not-found message too. Any other nonzero code, or an end by a signal, gets the
        // general one.
        error = WIFEXITED(status) && WEXITSTATUS(status) == 127
                    ? "gnuplot was not found: the tables are written, the plots are not (install gnuplot-nox)"
                    : "gnuplot could not draw the plots (see plots.gp in " + folder.string() + ")";
        return false;
    }
    return true;
}

} // namespace zf
