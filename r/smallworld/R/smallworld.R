# The R front end: ratios() for one network, study() for many and for
# sweeps; their help pages are man/ratios.Rd and man/study.Rd.
ratios <- function(x, references = 100, swaps = 10, seed = 1, clustering = "local", lattice_references = 0,
                   lattice_swaps = 5, lattice_order = "random", largest_component = FALSE, density = NULL,
                   threshold = NULL, absolute = FALSE, density_ties = "column", spanning_tree = FALSE, weighted = FALSE,
                   length = "inverse", swp = FALSE, jobs = NULL, progress = FALSE, lattice_rule = "bct",
                   efficiency = FALSE, directed = FALSE, transpose = FALSE, keep_strengths = FALSE) {
  # The settings the caller gave, read and checked by the engine's reader
  # against its table (whose defaults the ones not given take; a test holds
  # these formals' defaults to it).
  given <- setdiff(names(as.list(match.call()))[-1], c("x", "progress"))
  settings <- mget(given, envir = environment())
  settings <- settings[!vapply(settings, is.null, logical(1))]
  if (!is.logical(progress) || length(progress) != 1 || is.na(progress)) {
    stop("progress must be TRUE or FALSE", call. = FALSE)
  }
  for (rule in c("density", "threshold")) {
    if (!is.null(settings[[rule]]) && is.numeric(settings[[rule]]) && length(settings[[rule]]) > 1) {
      stop(rule, " takes one number in ratios(); study() sweeps over several", call. = FALSE)
    }
  }
  .sw_check_settings(settings)
  edges <- FALSE
  nodes <- 0
  if (inherits(x, "Matrix")) {
    x <- as.matrix(x)  # the Matrix package's matrices, sparse or dense, read as their dense matrix
  }
  if (inherits(x, "igraph")) {
    if (igraph::is_directed(x) != isTRUE(settings$directed)) {
      stop(if (isTRUE(settings$directed)) "directed = TRUE needs a directed graph"
           else "a directed graph: directed = TRUE analyses its arcs", call. = FALSE)
    }
    nodes <- igraph::vcount(x)
    listed <- igraph::as_edgelist(x, names = FALSE)
    weight <- igraph::edge_attr(x, "weight")
    x <- if (is.null(weight)) cbind(listed) else cbind(listed, weight)
    edges <- TRUE
  } else if (is.data.frame(x) || (is.matrix(x) && ncol(x) %in% c(2, 3) && nrow(x) != ncol(x))) {
    x <- as.matrix(x)
    edges <- TRUE
  } else if (!is.matrix(x) || nrow(x) != ncol(x)) {
    stop("not a square matrix, an igraph graph or an edge list", call. = FALSE)
  }
  storage.mode(x) <- "double"
  result <- withCallingHandlers(.sw_ratios(x, edges, nodes, settings, progress),
                                warning = function(w) { warning(conditionMessage(w), call. = FALSE)
                                                        invokeRestart("muffleWarning") })
  as.data.frame(result, stringsAsFactors = FALSE)
}

study <- function(graphs, density = NULL, threshold = NULL, progress = FALSE, ...) {
  if (!is.logical(progress) || length(progress) != 1 || is.na(progress)) {
    stop("progress must be TRUE or FALSE", call. = FALSE)
  }
  if (is.array(graphs) && length(dim(graphs)) == 3) {
    graphs <- lapply(seq_len(dim(graphs)[3]), function(k) graphs[, , k])
  } else if (is.matrix(graphs) || is.data.frame(graphs) || inherits(graphs, "igraph")) {
    stop("study() takes a list of graphs (or an n x n x subjects array): list(A) for one graph; ",
         "ratios() analyses one", call. = FALSE)
  }
  if (is.null(names(graphs))) names(graphs) <- as.character(seq_along(graphs))
  repeated <- unique(names(graphs)[duplicated(names(graphs))])
  if (length(repeated) > 0) {
    stop("two graphs are named ", paste0("\"", repeated, "\"", collapse = ", "),
         ": a name is a network's, and the table's rows are found by it", call. = FALSE)
  }
  if (!is.null(density) && !is.null(threshold)) {
    stop("density and threshold both say which weights are edges: give one", call. = FALSE)
  }
  rule <- if (!is.null(density)) "density" else if (!is.null(threshold)) "threshold" else NULL
  values <- if (!is.null(density)) density else threshold
  if (is.character(values)) {
    values <- .sw_sweep_values(values, identical(rule, "density"))  # as the program reads it
  }
  if (anyNA(values)) {
    stop(rule, " holds NA: a sweep's values are numbers", call. = FALSE)
  }
  values <- if (is.null(values)) NA else sort(unique(values))
  # Every setting and each value of a sweep checked before any work: a bad
  # one is an error, as in ratios(); a network's own refusal is its status.
  settings <- list(...)
  unknown <- setdiff(names(settings), c(names(formals(ratios)), ""))
  if (length(unknown) > 0 || (length(settings) > 0 && is.null(names(settings)))) {
    stop("no setting named ", paste0("\"", unknown, "\"", collapse = ", "), call. = FALSE)
  }
  for (value in values) {
    checked <- settings
    if (!is.null(rule)) checked[[rule]] <- value
    .sw_check_settings(checked[setdiff(names(checked), "progress")])
  }
  rows <- list()
  # One bar for the study, a step a network and value, on standard error as
  # ratios() draws its own.
  bar <- if (progress) utils::txtProgressBar(max = length(graphs) * length(values), style = 3, file = stderr())
  for (name in names(graphs)) {
    for (value in values) {
      asked <- settings
      if (!is.null(rule)) asked[[rule]] <- value
      row <- tryCatch(do.call(ratios, c(list(graphs[[name]]), asked)),
                      error = function(refused) data.frame(status = conditionMessage(refused)))
      rows[[length(rows) + 1]] <- cbind(data.frame(network = name, sweep_value = value), row)
      if (progress) utils::setTxtProgressBar(bar, length(rows))
    }
  }
  if (progress) close(bar)
  columns <- unique(unlist(lapply(rows, names)))
  rows <- lapply(rows, function(row) { row[setdiff(columns, names(row))] <- NA; row[columns] })
  do.call(rbind, rows)
}
