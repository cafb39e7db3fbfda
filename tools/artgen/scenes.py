def groups():
    return {}


def build(group, ctx):
    return []
