# bash completion for lumiscan-cli                          -*- shell-script -*-
#
# Everything is read from `lumiscan-cli --help` at completion time: the
# commands, their sub-words ("payload list|extract"), their options and which
# options take a value. A command added to the program is completed without
# touching this file. The only other thing run is `lumiscan-cli languages`,
# for the codepages; neither sends anything on the network.
#
# Needs nothing from the bash-completion package, so it also works when
# sourced by hand: . lumiscan-cli.bash

# The synopsis lines of the "Commands:" block of --help, one per line,
# e.g. "set-static IP --ip A --netmask M --gateway G".
_lumiscan_cli_synopses()
{
    local line in_list=''
    while IFS= read -r line; do
        if [[ $line == Commands:* ]]; then
            in_list=1
            continue
        fi
        [[ -n $in_list ]] || continue
        [[ -z $line ]] && break
        [[ $line == "  "[a-z]* ]] && printf '%s\n' "${line#  }"
    done < <("$1" --help 2>/dev/null)
}

# Codepage numbers of the languages (the last column of the table); the
# names have spaces, which make poor completions.
_lumiscan_cli_codepages()
{
    local index rest
    while read -r index rest; do
        [[ $index =~ ^[0-9]+$ ]] && printf '%s\n' "${rest##* }"
    done < <("$1" languages 2>/dev/null)
}

_lumiscan_cli()
{
    local cli=$1 cur=${COMP_WORDS[COMP_CWORD]} prev=
    ((COMP_CWORD > 0)) && prev=${COMP_WORDS[COMP_CWORD - 1]}
    COMPREPLY=()
    # A path typed as ~/bin/lumiscan-cli reaches us with the tilde unexpanded.
    [[ $cli == \~/* ]] && cli=$HOME/${cli#\~/}
    type -P -- "$cli" >/dev/null 2>&1 || return 0

    # bash splits "--interface=ADDR" at '=' into "--interface" "=" "ADDR".
    if [[ $prev == --interface || ($prev == = && $COMP_CWORD -ge 2 &&
          ${COMP_WORDS[COMP_CWORD - 2]} == --interface) || ($cur == = && $prev == --interface) ]]; then
        [[ $cur == = ]] && cur=
        local addresses
        # Its addresses and the names of the interfaces carrying them.
        addresses=$(ip -o -4 addr show 2>/dev/null | while read -r _ name _ cidr _; do
            printf '%s\n%s\n' "${cidr%/*}" "$name"; done | sort -u)
        mapfile -t COMPREPLY < <(compgen -W "$addresses" -- "$cur")
        return 0
    fi

    # Find the command and the arguments typed so far, leaving out the global
    # option wherever it stands.
    local -a typed=()
    local command='' i word
    for ((i = 1; i < COMP_CWORD; i++)); do
        word=${COMP_WORDS[i]}
        if [[ $word == --interface ]]; then
            ((i++))
            [[ ${COMP_WORDS[i]} == = ]] && ((i++))
            continue
        fi
        if [[ -z $command ]]; then
            [[ $word == -* ]] || command=$word
        else
            typed+=("$word")
        fi
    done

    local synopses
    synopses=$(_lumiscan_cli_synopses "$cli")

    if [[ -z $command ]]; then
        if [[ $cur == -* ]]; then
            mapfile -t COMPREPLY < <(compgen -W "--interface --json --quiet --verbose --help --version" -- "$cur")
        else
            mapfile -t COMPREPLY < <(compgen -W "$(printf '%s\n' "$synopses" | while read -r word _; do
                printf '%s\n' "$word"; done)" -- "$cur")
        fi
        return 0
    fi

    local synopsis=
    while IFS= read -r word; do
        if [[ $word == "$command" || $word == "$command "* ]]; then
            synopsis=$word
            break
        fi
    done <<<"$synopses"
    [[ -n $synopsis ]] || return 0

    # The synopsis may offer alternatives ("payload list [--json] | payload
    # extract DIR"). Each gives its positional words (lower case: literal
    # sub-words; upper case: placeholders) and its options; an option
    # followed by a placeholder takes a value.
    local -a alternatives=() tokens=()
    IFS='|' read -r -a alternatives <<<"${synopsis//[\[\]]/}"
    # The global options go with every command.
    local options="--help --json --quiet --verbose --interface" valued=" --interface " alt token j
    for alt in "${alternatives[@]}"; do
        read -r -a tokens <<<"$alt"
        for ((j = 0; j < ${#tokens[@]}; j++)); do
            token=${tokens[j]}
            [[ $token == -* ]] || continue
            options+=" $token"
            if [[ ${tokens[j + 1]-} == [A-Z]* ]]; then
                valued+="$token "
            fi
        done
    done

    # The value of an option such as --ip A or --user NAME: nothing to offer.
    [[ $valued == *" $prev "* ]] && return 0

    # The typed positional words, without the options and their values.
    local -a given=()
    for ((j = 0; j < ${#typed[@]}; j++)); do
        if [[ ${typed[j]} == -* ]]; then
            [[ $valued == *" ${typed[j]} "* ]] && ((j++))
            continue
        fi
        given+=("${typed[j]}")
    done

    local candidates='' expects='' fits
    local -a positional
    for alt in "${alternatives[@]}"; do
        read -r -a tokens <<<"$alt"
        [[ ${tokens[0]-} == "$command" ]] && tokens=("${tokens[@]:1}")
        positional=()
        for ((j = 0; j < ${#tokens[@]}; j++)); do
            token=${tokens[j]}
            if [[ $token == -* ]]; then
                [[ $valued == *" $token "* ]] && ((j++))
                continue
            fi
            positional+=("$token")
        done
        # The typed words must fit this alternative's literal sub-words.
        fits=1
        for ((j = 0; j < ${#given[@]} && j < ${#positional[@]}; j++)); do
            [[ ${positional[j]} == [a-z]* && ${positional[j]} != "${given[j]}" ]] && fits=
        done
        if [[ -z $fits ]] || ((${#given[@]} >= ${#positional[@]})); then
            continue
        fi
        expects=${positional[${#given[@]}]}
        case $expects in
            [a-z]*) candidates+=" $expects" ;;
            LETTER) candidates+=" D E F G H I J K L M N O P Q R S T U V W X Y Z" ;;
            LANGUAGE | NUMBER) candidates+=" $(_lumiscan_cli_codepages "$cli")" ;;
            DIR)
                [[ $cur == -* ]] && break
                compopt -o filenames 2>/dev/null
                mapfile -t COMPREPLY < <(compgen -d -- "$cur")
                return 0
                ;;
        esac
    done

    if [[ $cur == -* || -z $expects ]]; then
        mapfile -t COMPREPLY < <(compgen -W "$options" -- "$cur")
    else
        # IP, SHARE and other free values: offer only what is known.
        mapfile -t COMPREPLY < <(compgen -W "$candidates" -- "$cur")
    fi
    return 0
}

complete -F _lumiscan_cli lumiscan-cli
