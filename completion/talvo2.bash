# bash completion for talvo2 and tintaro: switches in their /X and -X spellings, the options,
# and directories (talvo2 starts in one). Installed once under each command's name.

_talvo2_switches=(A E H K L M N O Q S W X C1 C2 CF CD CE CT CB CW CH CC F3 F4 P437 P850 P852 P866
    P1250 P1251 P1252 Pgbk Pshift_jis Pbig5 '?')
# The shell options that bridge to other places, and their operands.
_talvo2_shell_options=(--export-xattr --import-xattr --import-diz --replace)
# The switches whose value follows without a blank.
_talvo2_open_switches=(L CF CD CE CT CB CW CH CC F3 F4)

_talvo2()
{
    local cur=${COMP_WORDS[COMP_CWORD]} word i prefix="" words=()
    COMPREPLY=()
    # After --get and --set come files; after --list a directory.
    ((COMP_CWORD > 1)) && case ${COMP_WORDS[1]} in
        --get|--set)
            compopt -o filenames 2>/dev/null
            [[ $cur == --* ]] && COMPREPLY=($(compgen -W "--page" -- "$cur"))
            [[ ${COMP_WORDS[1]} == --set && $cur == --* ]] && COMPREPLY+=($(compgen -W "--utf8" -- "$cur"))
            mapfile -t -O ${#COMPREPLY[@]} COMPREPLY < <(compgen -f -- "$cur")
            return 0 ;;
        --mv|--cp|--rm)
            compopt -o filenames 2>/dev/null
            mapfile -t COMPREPLY < <(compgen -f -- "$cur")
            return 0 ;;
        --list|--prune)
            compopt -o filenames 2>/dev/null
            [[ $cur == --* ]] && COMPREPLY=($(compgen -W "--json --page" -- "$cur"))
            [[ ${COMP_WORDS[1]} == --prune && $cur == --* ]] && COMPREPLY+=($(compgen -W "--dry-run" -- "$cur"))
            mapfile -t -O ${#COMPREPLY[@]} COMPREPLY < <(compgen -d -- "$cur")
            return 0 ;;
        --export-xattr|--import-xattr|--import-diz)
            compopt -o filenames 2>/dev/null
            [[ $cur == -* ]] && COMPREPLY=($(compgen -W "--replace --dry-run -r -n" -- "$cur"))
            mapfile -t -O ${#COMPREPLY[@]} COMPREPLY < <(compgen -d -- "$cur")
            return 0 ;;
    esac
    for ((i = 1; i < COMP_CWORD; i++)); do
        if [[ ${COMP_WORDS[i]} == -- ]]; then
            compopt -o filenames 2>/dev/null
            mapfile -t COMPREPLY < <(compgen -d -- "$cur")
            return 0
        fi
    done
    case $cur in
        --*) words=(--help --version --get --set --utf8 --list --json --prune --dry-run --mv --cp --rm --page "${_talvo2_shell_options[@]}") ;;
        -*) prefix=- words=(-h --help --version --get --set --utf8 --list --json --prune --dry-run --mv --cp --rm --page "${_talvo2_shell_options[@]}") ;;
        /*) prefix=/ ;;
    esac
    if [[ -n $prefix ]]; then
        for word in "${_talvo2_switches[@]}"; do words+=("$prefix$word"); done
    fi
    # Switch letters are read in any case, so "/c" offers /C1 ... as well.
    for word in "${words[@]}"; do
        [[ ${word^^} == "${cur^^}"* ]] && COMPREPLY+=("$word")
    done
    if [[ $cur != -* ]]; then
        compopt -o filenames 2>/dev/null
        mapfile -t -O ${#COMPREPLY[@]} COMPREPLY < <(compgen -d -- "$cur")
    fi
    if ((${#COMPREPLY[@]} == 1)); then
        for word in "${_talvo2_open_switches[@]}"; do
            [[ ${COMPREPLY[0]} == [-/]$word ]] && compopt -o nospace 2>/dev/null
        done
    fi
    return 0
}

_tintaro()
{
    local cur=${COMP_WORDS[COMP_CWORD]}
    mapfile -t COMPREPLY < <(compgen -W "-h --help --version" -- "$cur")
    return 0
}

complete -F _talvo2 talvo2
complete -F _tintaro tintaro
