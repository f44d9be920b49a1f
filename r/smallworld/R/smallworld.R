# The R front end: ratios() for one network, study() for many and for
# sweeps; their help pages are man/ratios.Rd and man/study.Rd.
ratios <- function(x, references = 100, swaps = 10, seed = 1, clustering = "local", lattice_references = 0,
                   lattice_swaps = 5, lattice_order = "random", largest_component = FALSE, density = NULL,
                   threshold = NULL, absolute = FALSE, density_ties = "column", spanning_tree = FALSE, weighted = FALSE,
                   length = "inverse", swp = FALSE, jobs = NULL, progress = FALSE, lattice_rule = "bct",
                   efficiency = FALSE, directed = FALSE, transpose = FALSE, keep_strengths = FALSE) {
  if (!is.null(density) && !is.null(threshold)) {
    stop("density and threshold both say which weights are edges: give one", call. = FALSE)
  }
  for (name in c("largest_component", "absolute", "spanning_tree", "weighted", "swp", "progress", "efficiency",
                 "directed", "transpose", "keep_strengths")) {
    value <- get(name)
    if (!is.logical(value) || length(value) != 1 || is.na(value)) {
      stop(name, " must be TRUE or FALSE", call. = FALSE)
    }
  }
  for (name in c("references", "swaps", "seed", "lattice_references", "lattice_swaps")) {
    value <- get(name)
    if (!is.numeric(value) || length(value) != 1) stop(name, " must be one number", call. = FALSE)
  }
  for (name in c("clustering", "lattice_order", "lattice_rule", "density_ties", "length")) {
    value <- get(name)
    if (!is.character(value) || length(value) != 1) stop(name, " must be one string", call. = FALSE)
  }
  rule <- if (!is.null(density)) "density" else if (!is.null(threshold)) "threshold" else "nonzero"
  value <- if (!is.null(density)) density else if (!is.null(threshold)) threshold else 0
  if (!is.numeric(value) || length(value) != 1) {
    stop(rule, " takes one number in ratios(); study() sweeps over several", call. = FALSE)
  }
  edges <- FALSE
  nodes <- 0
  if (inherits(x, "Matrix")) {
    x <- as.matrix(x)  # the Matrix package's matrices, sparse or dense, read as their dense matrix
  }
  if (inherits(x, "igraph")) {
    if (igraph::is_directed(x) != directed) {
      stop(if (directed) "directed = TRUE needs a directed graph" else "a directed graph: directed = TRUE analyses its arcs",
           call. = FALSE)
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
  if (spanning_tree && is.null(density)) {
    warning("spanning_tree = TRUE does nothing without density", call. = FALSE)
  }
  settings <- list(rule = rule, value = as.numeric(value), absolute = absolute, density_ties = density_ties,
                   spanning_tree = spanning_tree,
                   weighted = weighted, nodes = nodes, references = references, swaps = swaps, seed = seed,
                   clustering = clustering, lattice_references = lattice_references, lattice_swaps = lattice_swaps,
                   lattice_order = lattice_order, lattice_rule = lattice_rule, largest_component = largest_component, swp = swp,
                   efficiency = efficiency, directed = directed, transpose = transpose, keep_strengths = keep_strengths,
                   length = length, jobs = if (is.null(jobs)) 0 else jobs, progress = progress)
  result <- .sw_ratios(x, edges, settings)
  as.data.frame(result, stringsAsFactors = FALSE)
}

study <- function(graphs, density = NULL, threshold = NULL, progress = FALSE, ...) {
  if (!is.logical(progress) || length(progress) != 1 || is.na(progress)) {
    stop("progress must be TRUE or FALSE", call. = FALSE)
  }
  if (is.array(graphs) && length(dim(graphs)) == 3) {
    graphs <- lapply(seq_len(dim(graphs)[3]), function(k) graphs[, , k])
  }
  if (is.null(names(graphs))) names(graphs) <- as.character(seq_along(graphs))
  rule <- if (!is.null(density)) "density" else if (!is.null(threshold)) "threshold" else NULL
  values <- if (!is.null(density)) density else threshold
  if (is.character(values)) {
    values <- .sw_sweep_values(values, identical(rule, "density"))  # as the program reads it
  }
  values <- if (is.null(values)) NA else sort(unique(values))
  rows <- list()
  # One bar for the study, a step a network and value, on standard error as
  # ratios() draws its own.
  bar <- if (progress) utils::txtProgressBar(max = length(graphs) * length(values), style = 3, file = stderr())
  for (name in names(graphs)) {
    for (value in values) {
      settings <- list(...)
      if (!is.null(rule)) settings[[rule]] <- value
      row <- tryCatch(do.call(ratios, c(list(graphs[[name]]), settings)),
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
