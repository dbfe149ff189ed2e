# bash completion for dizevar: commands, options, file names, and the names
# of the sections and idents of the FILE already on the line, which it reads
# through "dizevar sections -z" and "dizevar idents -z".

# The options a command takes; all of them while no command is given.
# --exact (the store's reading instead of the common one) goes with every command.
_dizevar_options() {
    case $1 in
        sections | idents) REPLY="-z --null" ;;
        list) REPLY="-z --null --format=sh --prefix=" ;;
        get) REPLY="-z --null --all --default= --type=" ;;
        set) REPLY="-n --dry-run --existing --expect=" ;;
        edit) REPLY="-n --dry-run --existing --expect= --set --del --del-section" ;;
        del) REPLY="-n --dry-run" ;;
        merge) REPLY="-n --dry-run --existing" ;;
        diff) REPLY="-z --null --format=json" ;;
        exists) REPLY="-q --quiet" ;;
        rewrite) REPLY="-n --dry-run" ;;
        dump) REPLY="" ;;
        *) REPLY="-z --null --all --default= --type= --format=sh --prefix= -q --quiet --existing --expect= --set --del --del-section -n --dry-run --version" ;;
    esac
    REPLY+=" --exact -h --help"
}

# How many values the option takes.
_dizevar_value_count() {
    case $1 in
        --default | --format | --type | --prefix | --del-section | --expect) REPLY=1 ;;
        --del) REPLY=2 ;;
        --set) REPLY=3 ;;
        *) REPLY=0 ;;
    esac
}

# The text of a word as typed on the line: quotes and backslashes taken
# away, a leading ~/ made $HOME/. Sets REPLY.
_dizevar_dequote() {
    local word=$1 out= i c
    case $word in
        \'*) word=${word#\'}; REPLY=${word%\'}; return ;;
        \"*) word=${word#\"}; REPLY=${word%\"}; return ;;
    esac
    for ((i = 0; i < ${#word}; i++)); do
        c=${word:i:1}
        if [[ $c == \\ ]]; then
            ((i++))
            c=${word:i:1}
        fi
        out+=$c
    done
    [[ $word == "~/"* ]] && out=$HOME/${out#"~/"}
    REPLY=$out
}

# Adds to COMPREPLY each name that standard input holds (NUL-ended) and that
# begins with the word being completed, quoted for the line.
_dizevar_add_names() {
    local cur=$1 prefix name quoted
    local -A seen=()
    _dizevar_dequote "$cur"
    prefix=$REPLY
    while IFS= read -r -d '' name; do
        [[ -n $name && $name == "$prefix"* && -z ${seen[$name]} ]] || continue
        seen[$name]=1
        if [[ $cur == [\'\"]* ]]; then
            COMPREPLY+=("$name")  # inside quotes the line takes the name as it is
        else
            printf -v quoted '%q' "$name"
            COMPREPLY+=("$quoted")
        fi
    done
}

_dizevar() {
    local cur=${COMP_WORDS[COMP_CWORD]} prev=${COMP_WORDS[COMP_CWORD - 1]}
    local -a args=()
    local i word ended= values_left=0 option= exact=
    COMPREPLY=()

    # The arguments before the current word, without the options and their
    # values. bash splits "--default=x" at the "=" into three words.
    for ((i = 1; i < COMP_CWORD; i++)); do
        word=${COMP_WORDS[i]}
        if ((values_left > 0)); then
            [[ $word == = && ${COMP_WORDS[i - 1]} == "$option" ]] && continue
            ((values_left--))
            continue
        fi
        if [[ -z $ended && $word == -?* ]]; then
            if [[ $word == -- ]]; then
                ended=1
            elif [[ $word == --exact ]]; then
                exact=--exact  # names are then read as that reading finds them
            else
                option=$word
                _dizevar_value_count "$word"
                values_left=$REPLY
            fi
            continue
        fi
        args+=("$word")
    done

    # The value of an option.
    if ((values_left > 0)); then
        [[ $cur == = ]] && cur=
        [[ $option == --format ]] && COMPREPLY=($(compgen -W "sh json" -- "$cur"))
        [[ $option == --type ]] && COMPREPLY=($(compgen -W "bool int float" -- "$cur"))
        return 0
    fi

    if [[ -z $ended && $cur == -* ]]; then
        _dizevar_options "${args[0]}"
        COMPREPLY=($(compgen -W "$REPLY" -- "$cur"))
        [[ ${#COMPREPLY[@]} == 1 && ${COMPREPLY[0]} == *= ]] && compopt -o nospace 2>/dev/null
        return 0
    fi

    local command=${args[0]}
    case ${#args[@]} in
        0)
            COMPREPLY=($(compgen -W "dump sections idents list get exists set del edit merge diff rewrite" -- "$cur"))
            ;;
        1)
            compopt -o filenames 2>/dev/null
            mapfile -t COMPREPLY < <(compgen -f -- "$cur")
            ;;
        2 | 3)
            if [[ ${#args[@]}:$command == 2:merge || ${#args[@]}:$command == 2:diff ]]; then  # PATCH, FILE2
                compopt -o filenames 2>/dev/null
                mapfile -t COMPREPLY < <(compgen -f -- "$cur")
                return 0
            fi
            # SECTION for these, IDENT too for the last four.
            case ${#args[@]}:$command in
                2:idents | 2:list | [23]:get | [23]:exists | [23]:set | [23]:del) ;;
                *) return 0 ;;
            esac
            local tool=dizevar file section
            _dizevar_dequote "${COMP_WORDS[0]}"
            [[ $REPLY == */* && -x $REPLY ]] && tool=$REPLY
            _dizevar_dequote "${args[1]}"
            file=$REPLY
            # Standard input is the user's, and a folder or a device has no names.
            [[ $file != - && -f $file && -r $file ]] || return 0
            if [[ ${#args[@]} == 2 ]]; then
                _dizevar_add_names "$cur" < <("$tool" sections -z $exact -- "$file" 2>/dev/null </dev/null)
            else
                _dizevar_dequote "${args[2]}"
                section=$REPLY
                _dizevar_add_names "$cur" < <("$tool" idents -z $exact -- "$file" "$section" 2>/dev/null </dev/null)
            fi
            ;;
    esac
    return 0
}

complete -F _dizevar dizevar
