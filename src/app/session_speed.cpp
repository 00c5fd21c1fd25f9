#include "app/session.h"

#include "common/config.h"
#include "host/menu/menu_commands.h"

// A speed given for one run (the command line, a link) is not the user's setting: the settings
// kept at the end say the speed from before, unless the user chose another one meanwhile.

void SESSION::set_speed_for_this_run(int speed) {
    if (!run_speed) speed_before_run = config.cpu_speed;
    run_speed = speed;
    run_command(command::cpu_x1 + speed, *this);
}

void SESSION::forget_speed_for_this_run() {
    if (run_speed && config.cpu_speed == *run_speed) config.cpu_speed = speed_before_run;
    run_speed.reset();
}
