def sprites(ctx):
    return []
