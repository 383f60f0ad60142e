# bash completion for vorlane(1)

_vorlane()
{
    local cur=${COMP_WORDS[COMP_CWORD]}
    # --sign-in takes the name of a mailbox entry: nothing to offer.
    [[ ${COMP_WORDS[COMP_CWORD-1]} == --sign-in ]] && return
    local word check='' json='' other=''
    for word in "${COMP_WORDS[@]:1:COMP_CWORD-1}"; do
        case $word in
        --check) check=1 ;;
        --json) json=1 ;;
        *) other=1 ;;
        esac
    done
    # One command at a time; --json goes with --check only.
    local offer
    if [[ $other || ($check && $json) ]]; then
        offer=
    elif [[ $check ]]; then
        offer=--json
    elif [[ $json ]]; then
        offer=--check
    else
        offer="--settings --check-now --stop-waving --quit --check --json --sign-in -h --help -v --version"
    fi
    mapfile -t COMPREPLY < <(compgen -W "$offer" -- "$cur")
}
complete -F _vorlane vorlane
