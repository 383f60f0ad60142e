# fish completion for vorlane(1): one command at a time, --json with --check only.

set -l commands -l settings -l check-now -l stop-waving -l quit -l check -l json -l sign-in
complete -c vorlane -f
complete -c vorlane -n "not __fish_seen_argument $commands" -l settings -d 'Open the settings'
complete -c vorlane -n "not __fish_seen_argument $commands" -l check-now -d 'Check every mailbox now'
complete -c vorlane -n "not __fish_seen_argument $commands" -l stop-waving -d 'Stop the waving of the tray icon'
complete -c vorlane -n "not __fish_seen_argument $commands" -l quit -d 'End the running Vorlane'
complete -c vorlane -n "not __fish_seen_argument $commands; or __fish_seen_argument -l json; and not __fish_seen_argument -l check" -l check -d 'Check every mailbox once, print the result and exit'
complete -c vorlane -n "not __fish_seen_argument $commands; or __fish_seen_argument -l check; and not __fish_seen_argument -l json" -l json -d 'With --check, print a JSON array'
complete -c vorlane -n "not __fish_seen_argument $commands" -l sign-in -r -d 'Sign a mailbox entry in through the browser'
complete -c vorlane -n "not __fish_seen_argument $commands" -s h -l help -d 'Display the help and exit'
complete -c vorlane -n "not __fish_seen_argument $commands" -s v -l version -d 'Output version information and exit'
