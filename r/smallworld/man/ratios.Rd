\name{ratios}
\alias{ratios}
\title{Small-world ratios of one network, as smallworld-ratios computes them}
\description{
Clustering C and path length L of a network against degree-preserving
connected random references (and, when asked, lattice references): gamma,
lambda, sigma, omega, the small-world index and propensity, with the numbers
of the command-line program \code{smallworld-ratios}, bit for bit.
}
\usage{
ratios(x, references = 100, swaps = 10, seed = 1, clustering = "local",
       lattice_references = 0, lattice_swaps = 5, lattice_order = "random",
       largest_component = FALSE, density = NULL, threshold = NULL,
       absolute = FALSE, density_ties = "column", spanning_tree = FALSE, weighted = FALSE,
       length = "inverse", swp = FALSE, jobs = NULL, progress = FALSE,
       lattice_rule = "bct", efficiency = FALSE, directed = FALSE, transpose = FALSE,
       keep_strengths = FALSE)
}
\arguments{
  \item{x}{a numeric matrix of weights (edges by the program's rules: any non-zero weight, or by \code{density} or \code{threshold}), a matrix of the Matrix package (sparse or dense; read as its dense matrix, n x n doubles of memory), an igraph graph, or an edge list: a two-column matrix or data.frame of node numbers from 1 (a third column holds weights).}
  \item{references}{random references, degree-preserving and connected (Maslov and Sneppen 2002), 1 to 1000000.}
  \item{swaps}{swaps made an edge for each reference.}
  \item{seed}{the references' random streams, as the program's \code{--seed}.}
  \item{clustering}{\code{"local"} (the mean local clustering, Watts and Strogatz 1998) or \code{"transitivity"}.}
  \item{lattice_references, lattice_swaps, lattice_order}{lattices as the Brain Connectivity Toolbox's \code{latmio_und_connected} makes them (Sporns and Zwi 2004) on a ring drawn for each (\code{"random"}) or the nodes' order (\code{"file"}): omega (Telesford et al. 2011) and the small-world index (Neal 2017).}
  \item{lattice_rule}{\code{"bct"} (as above) or \code{"networkx"}: lattices as networkx's \code{lattice_reference} makes them, \code{lattice_swaps} counting its rounds (each ends at its first swap or after int(2m / (n - 1)) tries), to reproduce networkx's omega; its lattices are less ordered.}
  \item{largest_component}{analyse a disconnected network's largest component instead of refusing it.}
  \item{density, threshold}{the strongest \code{density} share of the pairs, or the weights above \code{threshold}, as edges: one value (\code{study()} sweeps).}
  \item{absolute}{rule \eqn{|w|}.}
  \item{spanning_tree}{with \code{density}: the maximum spanning tree's n - 1 edges first (ties in the density's order), then the strongest others up to the density, so that every node stays connected; a density below n - 1 edges is refused.}
  \item{density_ties}{pairs tied at a density's cutoff taken in \code{"column"} order (as BCT's \code{threshold_proportional}) or \code{"row"} order.}
  \item{weighted, length}{Onnela's weighted clustering (Onnela et al. 2005) and shortest paths of lengths 1/w (\code{"inverse"}) or -log w (\code{"neglog"}).}
  \item{swp}{the small-world propensity (Muldoon et al. 2016).}
  \item{efficiency}{global and local efficiency (Latora and Marchiori 2001) and their ratios to the random references'; a disconnected network is then analysed whole (references keep the degrees, not the components, as the Brain Connectivity Toolbox's \code{randmio_und}), its path length and the measures made of it \code{NaN}, the statuses saying why. Binary measures only.}
  \item{directed}{read arcs: a matrix's cell (i, j) is the arc i -> j, an edge list's rows source, target, a directed igraph graph's arcs; C is Fagiolo's (2007) clustering, L the mean directed distance of a strongly connected graph, and the references keep every in- and out-degree and strong connectivity (the Brain Connectivity Toolbox's \code{randmio_dir_connected} and \code{latmio_dir_connected}). With \code{weighted}, Fagiolo's weighted clustering and directed paths of lengths 1/w or -log w. Not with \code{keep_strengths}, \code{clustering = "transitivity"}, \code{efficiency}, \code{swp}, \code{spanning_tree} or \code{lattice_rule = "networkx"}.}
  \item{transpose}{with \code{directed}: a matrix's columns are the sources.}
  \item{keep_strengths}{with \code{weighted}: each random reference's weights are dealt so that every node keeps about its strength (Rubinov and Sporns 2011; the Brain Connectivity Toolbox's \code{null_model_und_sign}), not carried by the swapped edges; \code{strength_deviation} is the mean relative difference.}
  \item{jobs}{threads; \code{NULL} for every core.}
  \item{progress}{a text bar on standard error as the references end (as \code{utils::txtProgressBar(style = 3)}).}
}
\value{
A one-row data.frame with the columns of the program's table: gamma = C /
mean C_rand, lambda = L / mean L_rand, sigma = gamma / lambda (Humphries and
Gurney 2008), their standard errors, omega, swi, swp where asked, the
settings, status and the measures' statuses, and \code{density_ties}. A
network the program refuses is an error with its reason. Ctrl-C stops a
call within about a tenth of a second.
}
\references{
Watts and Strogatz (1998) Nature 393:440. Maslov and Sneppen (2002) Science
296:910. Sporns and Zwi (2004) Neuroinformatics 2:145. Onnela et al. (2005)
Phys Rev E 71:065103. Humphries and Gurney (2008) PLoS ONE 3:e0002051.
Telesford et al. (2011) Brain Connectivity 1:367. Muldoon et al. (2016) Sci
Rep 6:22057. Neal (2017) Network Science 5:30.
}
\examples{
ring <- matrix(0, 12, 12)
for (i in 1:12) for (d in 1:2) ring[i, ((i + d - 1) \%\% 12) + 1] <- ring[((i + d - 1) \%\% 12) + 1, i] <- 1
ratios(ring, references = 10)$sigma
}
