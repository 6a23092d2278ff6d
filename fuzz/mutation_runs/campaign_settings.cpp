// Parsing a campaign's command line.
#include "campaign_settings.h"

#include <unistd.h>

#include <algorithm>
#include <cstdlib>

namespace mutation_runs {

bool ParseSettings(int argc, char** argv, CampaignSettings* settings, const OtherOption& other)
{
    // The clamp also turns sysconf's -1, for an unknown number, into one job.
    settings->jobs = std::clamp(static_cast<int>(sysconf(_SC_NPROCESSORS_ONLN)), 1, kMaximumJobs);
    // The program's name makes argc odd when every option has its value: "--count 5" gives 3.
    if (argc % 2 == 0)
        return false;
    // A repeated option's last value wins. Text that is no number reads as 0, which means no
    // trials for --count, one job for --jobs and no limit for --seconds.
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string option = argv[i], value = argv[i + 1];
        if (option == "--count")
            settings->count = std::atoi(value.c_str());
        else if (option == "--seed")
            settings->seed = static_cast<unsigned>(std::strtoul(value.c_str(), nullptr, 10));
        else if (option == "--jobs")
            settings->jobs = std::clamp(std::atoi(value.c_str()), 1, kMaximumJobs);
        else if (option == "--seconds")
            settings->seconds = std::max(0.0, std::atof(value.c_str()));
        else if (!other(option, value))
            return false;
    }
    return true;
}

}  // namespace mutation_runs
