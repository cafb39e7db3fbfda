"""Reading the designer tables the way the game does: keys without regard to case, enumerations
as member names or numbers."""


def lower_keys(obj):
    """The same JSON value with every object key in lower case."""
    if isinstance(obj, dict):
        return {k.lower(): lower_keys(v) for k, v in obj.items()}
    if isinstance(obj, list):
        return [lower_keys(v) for v in obj]
    return obj


def enum_name(value, members, offset=0):
    """A member name for `value`: names stay as they are; numbers index `members` (a list starting
    at `offset`, or a dict of number to name); anything else becomes its text."""
    if isinstance(value, str):
        return value
    if isinstance(members, dict):
        return members.get(value, str(value))
    if isinstance(value, int) and 0 <= value - offset < len(members):
        return members[value - offset]
    return str(value)
