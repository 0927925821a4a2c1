--
-- PostgreSQL database dump
--

\restrict hyzP0FdWI5fbXTzbCGaYAqGL1iYR2sEa8RDnHHezKpF4BkaaXqQgATd4jWq4XgV

-- Dumped from database version 15.18 (Debian 15.18-0+deb12u1)
-- Dumped by pg_dump version 15.18 (Debian 15.18-0+deb12u1)

SET statement_timeout = 0;
SET lock_timeout = 0;
SET idle_in_transaction_session_timeout = 0;
SET client_encoding = 'UTF8';
SET standard_conforming_strings = on;
SELECT pg_catalog.set_config('search_path', '', false);
SET check_function_bodies = false;
SET xmloption = content;
SET client_min_messages = warning;
SET row_security = off;

SET default_tablespace = '';

SET default_table_access_method = heap;

--
-- Name: agencia; Type: TABLE; Schema: public; Owner: -
--

CREATE TABLE public.agencia (
    codigoagenciabanc integer NOT NULL,
    codigobanco smallint NOT NULL,
    numeroagencia integer NOT NULL,
    digitoagencia character varying(2),
    nomeagencia character varying(60)
);


--
-- Name: apontamento; Type: TABLE; Schema: public; Owner: -
--

CREATE TABLE public.apontamento (
    codigocfgapont smallint NOT NULL,
    codigoempresa smallint NOT NULL,
    codigoestab smallint NOT NULL,
    codigoservicoescrit smallint NOT NULL,
    dataapont date NOT NULL,
    seqapont integer NOT NULL,
    codigousuario smallint,
    codigomodulo smallint,
    qtdadedigit integer DEFAULT 0 NOT NULL,
    qtdadeimport integer DEFAULT 0 NOT NULL,
    qtdadeautom integer DEFAULT 0 NOT NULL
);


--
-- Name: banco; Type: TABLE; Schema: public; Owner: -
--

CREATE TABLE public.banco (
    codigobanco smallint NOT NULL,
    nomebanco character varying(60) NOT NULL,
    postobeneficiario character(1) DEFAULT '0'::bpchar
);


--
-- Name: boleto; Type: TABLE; Schema: public; Owner: -
--

CREATE TABLE public.boleto (
    codigoescrit integer NOT NULL,
    codigoboleto integer NOT NULL,
    codigoempresacfgboleto integer NOT NULL,
    codigopessoafin integer NOT NULL,
    codigorecebercab integer,
    codigoreceber integer,
    parcela smallint,
    documento character varying(20),
    historico character varying(300),
    dataemissao date NOT NULL,
    datavencimento date NOT NULL,
    valorboleto numeric(18,2) NOT NULL,
    nossonumero bigint,
    nossonumerotxt character varying(30),
    codigobarra character varying(44),
    linhadigitavel character varying(60)
);


--
-- Name: caixa; Type: TABLE; Schema: public; Owner: -
--

CREATE TABLE public.caixa (
    codigoescrit smallint NOT NULL,
    seqlcto integer NOT NULL,
    datalcto date NOT NULL,
    despesareceita smallint,
    codigocaixaconta smallint,
    codigocaixaplano integer,
    codigocliente integer,
    codigoconta integer,
    valorlcto numeric(18,2) DEFAULT 0,
    observlcto character varying(100),
    codigousuario smallint,
    datahoralcto timestamp without time zone
);


--
-- Name: caixaconta; Type: TABLE; Schema: public; Owner: -
--

CREATE TABLE public.caixaconta (
    codigocaixaconta smallint NOT NULL,
    descrcaixaconta character varying(50) NOT NULL,
    codigocaixaplano integer,
    codigobanco smallint,
    numeroagencia integer,
    postobeneficiario character varying(2),
    numeroconta bigint,
    digitoconta character varying(2),
    taxamultaconta numeric(18,2) NOT NULL,
    taxajuroconta numeric(18,2) NOT NULL,
    tarifabancaria numeric(18,2) NOT NULL,
    numeroconvenio character varying(20),
    numeroconvenioremessa character varying(20),
    codigocedente character varying(20),
    numeroarqrem integer
);


--
-- Name: caixaitem; Type: TABLE; Schema: public; Owner: -
--

CREATE TABLE public.caixaitem (
    sitantecipacao smallint,
    codigoescrit smallint NOT NULL,
    seqlcto integer NOT NULL,
    codigoservicoescrit smallint NOT NULL,
    valorcaixaitem numeric(18,2) NOT NULL
);


--
-- Name: campoissestab; Type: TABLE; Schema: public; Owner: -
--

CREATE TABLE public.campoissestab (
    codigoempresa smallint NOT NULL,
    codigoestab smallint NOT NULL,
    codigocampo integer NOT NULL,
    descrcampo character varying(60) NOT NULL
);


--
-- Name: centrocusto; Type: TABLE; Schema: public; Owner: -
--

CREATE TABLE public.centrocusto (
    codigoempresa smallint NOT NULL,
    codigocentrocusto bigint NOT NULL,
    tipocentrocusto smallint NOT NULL,
    classifcentrocusto character varying(50) NOT NULL,
    descrcentrocusto character varying(100) NOT NULL
);


--
-- Name: certificadoescrit; Type: TABLE; Schema: public; Owner: -
--

CREATE TABLE public.certificadoescrit (
    codigoescrit smallint NOT NULL,
    arquivocertificado character varying(255),
    senhacertificado character varying(200)
);


--
-- Name: cfgempresafis; Type: TABLE; Schema: public; Owner: -
--

CREATE TABLE public.cfgempresafis (
    codigoempresa smallint NOT NULL,
    codigoestab smallint NOT NULL,
    datainicial date,
    formaduplicataparcela smallint DEFAULT 1
);


--
-- Name: cfgescritorio; Type: TABLE; Schema: public; Owner: -
--

CREATE TABLE public.cfgescritorio (
    codigoescrit integer NOT NULL,
    descrpadraoservicos character varying(100),
    valorservico smallint DEFAULT 2,
    opcaoenviobasecalculo smallint,
    aliquotaisspadrao numeric(18,4),
    deduzirressarcimentos character(1),
    somardescontos character(1),
    serierps character varying(4),
    tipotributacaoissapidocfis smallint,
    respretencaoissapidocfis smallint,
    exigibilidadeapidocfis smallint,
    situacaotributariaissapidocfis smallint,
    situacaotributariaipm character varying(2),
    tipotributacaoissretido smallint,
    responsavelretencaoiss smallint,
    naturezaoperacao smallint,
    optantesimplesapidocfis smallint,
    regimesimplesapidocfis smallint,
    regimeespecialtributapidocfis smallint,
    regimeespecialtributacao smallint,
    optantesimplesnacional character(1),
    naturezatributacao smallint,
    regimeapuracaotributaria smallint,
    codigotribmunicsimplesnacional character varying(20),
    naturezaoperacaomunicipio smallint,
    incentivadorcultural character(1) DEFAULT '0'::bpchar,
    codsittributpiscofinsapidocfis smallint,
    numerocadmobcontrib character varying(20),
    numerolote integer,
    aedfescrit character varying(7),
    usaleitransparencia character(1) NOT NULL,
    codigoservicoibpt integer,
    codigoleitransp integer,
    usaaliquotapadraotransp character(1) NOT NULL,
    aliquotapadraotransp numeric(18,2),
    valorliquidotransp character(1) DEFAULT '0'::bpchar,
    leitranspitemns character(1),
    contabiliza character(1) DEFAULT '0'::bpchar NOT NULL,
    codigohistctbcliente smallint,
    complhistctbcliente character varying(100),
    codigohistctbclientereceb smallint,
    complhistctbclientereceb character varying(100),
    codigohistctbforn smallint,
    complhistctbforn character varying(100),
    codigohistctbfornreceb smallint,
    complhistctbfornreceb character varying(100),
    integrarrctocaixa character(1) DEFAULT '1'::bpchar NOT NULL,
    codigohistcred smallint NOT NULL,
    complhistcred character varying(100),
    codigohistcontcred smallint NOT NULL,
    complhistcontcred character varying(100),
    codigocaixaplanorctomulta integer,
    codigohistmultarec smallint,
    codigocaixaplanorctojuro integer,
    codigohistjurosrec smallint,
    codigocaixaplanorctodcto integer,
    codigohistdescontorec smallint,
    codigocaixaplanorctotarifa integer,
    codigohisttarifasrec smallint,
    codigoservicoescrittroco smallint,
    codigohisttrocorec smallint,
    codigocontairrf integer,
    codigohistirrf smallint,
    codigocontacsll integer,
    codigohistcsll smallint,
    codigocontapis integer,
    codigohistpis smallint,
    codigocontacofins integer,
    codigohistcofins smallint,
    codigocontaiss integer,
    codigohistiss smallint,
    codigocontainss integer,
    codigohistinss smallint,
    aliqiss numeric(18,4) DEFAULT 0 NOT NULL,
    codigoimpostoiss integer,
    variacaoimpostoiss smallint,
    aliqirrf numeric(18,2) DEFAULT 0 NOT NULL,
    codigoimpostoirrf integer,
    variacaoimpostoirrf smallint,
    codigotabctbfinirrf smallint,
    aliqinss numeric(18,2) DEFAULT 0 NOT NULL,
    codigoimpostoinss integer,
    variacaoimpostoinss smallint,
    codigotabctbfininss smallint,
    valorminimoinss numeric(18,2) DEFAULT 29 NOT NULL,
    aliqcsll numeric(18,2) DEFAULT 0 NOT NULL,
    codigoimpostocsll integer,
    variacaoimpostocsll smallint,
    codigotabctbfincsll smallint,
    aliqpis numeric(18,2) DEFAULT 0 NOT NULL,
    codigoimpostopis integer,
    variacaoimpostopis smallint,
    codigotabctbfinpis smallint,
    aliqcofins numeric(18,2) DEFAULT 0 NOT NULL,
    codigoimpostocofins integer,
    variacaoimpostocofins smallint,
    codigotabctbfincofins smallint,
    codigoimpostopiscofinscsll integer,
    variacaoimpostopiscofinscsll smallint,
    codigotabctbfinissretido smallint,
    limitepisconfinscsll numeric(18,2) DEFAULT 10 NOT NULL,
    valorminimoimpfederal numeric(18,2) DEFAULT 10 NOT NULL,
    detalhaservicosnf smallint DEFAULT 0 NOT NULL,
    integrarpgtocaixa character(1) DEFAULT '0'::bpchar,
    codigocaixaplanopgto integer,
    codigocaixaplanopgtojuro integer,
    codigocaixaplanopgtomulta integer,
    codigocaixaplanopgtodcto integer
);


--
-- Name: cfgnfse; Type: TABLE; Schema: public; Owner: -
--

CREATE TABLE public.cfgnfse (
    codigocfgnfse smallint NOT NULL,
    descricao character varying(100) NOT NULL,
    tipoambiente character varying(1) DEFAULT '1'::character varying NOT NULL,
    senha character varying(200),
    configuracoes character varying(4000),
    certconteudo character varying(200),
    certsenha character varying(200),
    fotogrande bytea
);


--
-- Name: cfgplanoespec; Type: TABLE; Schema: public; Owner: -
--

CREATE TABLE public.cfgplanoespec (
    codigoempresa smallint NOT NULL,
    codigogrupessoa bigint,
    mascgrupo1 character varying(30),
    mascgrupo2 character varying(30),
    mascgrupo3 character varying(30),
    mascgrupo4 character varying(30),
    mascgrupo5 character varying(30),
    mascgrupo6 character varying(30),
    mascgrupo7 character varying(30),
    mascgrupo8 character varying(30),
    mascgrupo9 character varying(30)
);


--
-- Name: cfop; Type: TABLE; Schema: public; Owner: -
--

CREATE TABLE public.cfop (
    codigoempresa smallint NOT NULL,
    codigoestab smallint NOT NULL,
    codigocfop integer NOT NULL,
    descrcfop character varying(100),
    codigotabctbfisvlrcontabil integer
);


--
-- Name: chequedetalhe; Type: TABLE; Schema: public; Owner: -
--

CREATE TABLE public.chequedetalhe (
    codigoescrit integer NOT NULL,
    codigocheque integer NOT NULL,
    seqchequedet integer NOT NULL,
    codigoacerto integer,
    codigocaixa integer,
    codigopessoafin integer NOT NULL,
    datadetalhe date NOT NULL,
    statuscheque smallint NOT NULL,
    historicodetalhe character varying(100) NOT NULL
);


--
-- Name: cliente; Type: TABLE; Schema: public; Owner: -
--

CREATE TABLE public.cliente (
    codigocliente integer NOT NULL,
    razaosocialcliente character varying(100) NOT NULL,
    nomefantasiacliente character varying(100),
    tipoinscr smallint,
    inscrfederal character varying(18),
    inscrestad character varying(25),
    inscrprod character varying(25),
    produtrural character(1) DEFAULT '0'::bpchar,
    emailcliente character varying(1000),
    databaixacliente date,
    clienteativo character(1) DEFAULT '1'::bpchar,
    codigorevenda integer,
    codigoempresa smallint,
    codigoestab smallint,
    codigopessoa integer,
    logradcliente character varying(20),
    enderecocliente character varying(100),
    numendercliente character varying(10),
    complendercliente character varying(50),
    bairroendercliente character varying(50),
    cependercliente character varying(9),
    siglaestado character(2),
    codigomunic smallint,
    dddfonecliente character varying(4),
    numerofonecliente character varying(15),
    dddfaxcliente character varying(4),
    numerofaxcliente character varying(15),
    datainicioativcliente date,
    paginainternetcliente character varying(100),
    situacaocliente character(1),
    observbaixacliente character varying(50)
);


--
-- Name: clienteapiterceiros; Type: TABLE; Schema: public; Owner: -
--

CREATE TABLE public.clienteapiterceiros (
    codigocliente integer NOT NULL,
    id integer,
    codigoescrit integer
);


--
-- Name: clientecobranca; Type: TABLE; Schema: public; Owner: -
--

CREATE TABLE public.clientecobranca (
    codigocliente integer NOT NULL,
    logradcobranca character varying(20),
    enderecocobranca character varying(100),
    numendercobranca character varying(10),
    complendercobranca character varying(50),
    bairroendercobranca character varying(50),
    cependercobranca character varying(9),
    siglaestado character(2),
    codigomunic smallint
);


--
-- Name: clienteservicoescrit; Type: TABLE; Schema: public; Owner: -
--

CREATE TABLE public.clienteservicoescrit (
    codigocliente integer NOT NULL,
    codigoservicoescrit smallint NOT NULL
);


--
-- Name: cliservdescons; Type: TABLE; Schema: public; Owner: -
--

CREATE TABLE public.cliservdescons (
    codigocliente integer NOT NULL,
    codigoservicoescrit smallint NOT NULL,
    quantidadedesconsiderar integer NOT NULL
);


--
-- Name: consultapersonalizada; Type: TABLE; Schema: public; Owner: -
--

CREATE TABLE public.consultapersonalizada (
    codigoconsulta integer NOT NULL,
    tipoacao smallint NOT NULL,
    nome character varying(100) NOT NULL,
    categoria character varying(200),
    definicao character varying(32000) NOT NULL
);


--
-- Name: contapaga; Type: TABLE; Schema: public; Owner: -
--

CREATE TABLE public.contapaga (
    codigoescrit smallint NOT NULL,
    codigopessoa integer NOT NULL,
    numerodctocp character varying(15) NOT NULL,
    seqcp smallint NOT NULL,
    datapgtocp date NOT NULL,
    valorpgtocp numeric(18,2) DEFAULT 0 NOT NULL,
    multapgtocp numeric(18,2) DEFAULT 0,
    juropgtocp numeric(18,2) DEFAULT 0,
    descontopgtocp numeric(18,2) DEFAULT 0,
    observpgto character varying(50),
    codigocaixaconta smallint,
    numerochequeemitido integer,
    codigodptoescrit smallint,
    codigocaixaplanocp integer,
    codigocaixaplanocpmulta integer,
    codigocaixaplanocpjuro integer,
    codigocaixaplanocpdcto integer,
    chaverelaccaixa character varying(31)
);


--
-- Name: contapagar; Type: TABLE; Schema: public; Owner: -
--

CREATE TABLE public.contapagar (
    codigoescrit smallint NOT NULL,
    codigopessoa integer NOT NULL,
    numerodctocp character varying(15) NOT NULL,
    dataemissaocp date,
    datavctocp date NOT NULL,
    valorcp numeric(18,2) DEFAULT 0 NOT NULL,
    statuscp smallint DEFAULT 1 NOT NULL,
    codigocaixaplano integer,
    observcp character varying(100)
);


--
-- Name: contareceber; Type: TABLE; Schema: public; Owner: -
--

CREATE TABLE public.contareceber (
    codigoescrit integer NOT NULL,
    numerodctocr character varying(15) NOT NULL,
    codigocliente integer NOT NULL,
    seriens character varying(4),
    numerons integer,
    dataemissaocr date NOT NULL,
    datavctocr date NOT NULL,
    valorcr numeric(18,2) DEFAULT 0 NOT NULL,
    codigocaixaplano integer,
    statuscr smallint DEFAULT 1 NOT NULL,
    observcr character varying(645),
    codigocaixaconta smallint,
    nossonumero bigint,
    codigobarra character varying(44),
    codigousuario smallint NOT NULL,
    datahoralcto timestamp without time zone NOT NULL,
    origemdado smallint NOT NULL,
    basecsll numeric(18,2),
    basepis numeric(18,2),
    basecofins numeric(18,2),
    aliqcsll numeric(18,2),
    aliqpis numeric(18,2),
    aliqcofins numeric(18,2),
    valorcsll numeric(18,2),
    valorpis numeric(18,2),
    valorcofins numeric(18,2),
    codigoprotocolo bigint,
    seqitempro smallint
);


--
-- Name: contareceberctb; Type: TABLE; Schema: public; Owner: -
--

CREATE TABLE public.contareceberctb (
    codigoescrit smallint NOT NULL,
    numerodctocr character varying(15) NOT NULL,
    dovrachavelctoctb integer NOT NULL
);


--
-- Name: contarecebida; Type: TABLE; Schema: public; Owner: -
--

CREATE TABLE public.contarecebida (
    codigoescrit integer NOT NULL,
    numerodctocr character varying(15) NOT NULL,
    seqcr smallint NOT NULL,
    datarctocr date NOT NULL,
    valorrctocr numeric(18,2) DEFAULT 0 NOT NULL,
    multarctocr numeric(18,2) DEFAULT 0 NOT NULL,
    jurorctocr numeric(18,2) DEFAULT 0 NOT NULL,
    descontorctocr numeric(18,2) DEFAULT 0 NOT NULL,
    valortarifa numeric(18,2) DEFAULT 0 NOT NULL,
    observrcto character varying(50),
    codigocaixaconta smallint,
    codigocaixaplanocr integer,
    codigocaixaplanocrmulta integer,
    codigocaixaplanocrjuro integer,
    codigocaixaplanocrdcto integer,
    codigocaixaplanotarifa integer,
    valordevolver numeric(18,2) DEFAULT 0 NOT NULL,
    codigoservicoescritdev smallint,
    datadevvalor date,
    chaverelaccaixa character varying(31),
    codigousuario smallint NOT NULL,
    datahoralcto timestamp without time zone NOT NULL,
    origemdado smallint NOT NULL
);


--
-- Name: contatocomercial; Type: TABLE; Schema: public; Owner: -
--

CREATE TABLE public.contatocomercial (
    codigocontatocom integer NOT NULL,
    nomecontatocom character varying(100) NOT NULL
);


--
-- Name: conversaocontabanccx; Type: TABLE; Schema: public; Owner: -
--

CREATE TABLE public.conversaocontabanccx (
    codigocaixaconta integer NOT NULL,
    codigoescrit integer NOT NULL,
    codigocontabanc integer NOT NULL
);


--
-- Name: conversaocontaescrit; Type: TABLE; Schema: public; Owner: -
--

CREATE TABLE public.conversaocontaescrit (
    codigobanco integer NOT NULL,
    numeroagencia integer NOT NULL,
    numeroconta character varying(20) NOT NULL,
    digitoconta character varying(2) NOT NULL,
    codigoescrit integer NOT NULL
);


--
-- Name: cotacao; Type: TABLE; Schema: public; Owner: -
--

CREATE TABLE public.cotacao (
    codigomoeda smallint NOT NULL,
    datacotacao date NOT NULL,
    valorcotacao numeric(18,6) NOT NULL
);


--
-- Name: cstimposto; Type: TABLE; Schema: public; Owner: -
--

CREATE TABLE public.cstimposto (
    tipoimposto smallint NOT NULL,
    codigocst character varying(3) NOT NULL,
    descrcst character varying(100) NOT NULL,
    datainicial date,
    datafinal date
);


--
-- Name: direitousuario; Type: TABLE; Schema: public; Owner: -
--

CREATE TABLE public.direitousuario (
    codigousuario smallint NOT NULL,
    nomedireito character varying(60) NOT NULL,
    permitido character(1) DEFAULT '0'::bpchar NOT NULL
);


--
-- Name: dovraacerto; Type: TABLE; Schema: public; Owner: -
--

CREATE TABLE public.dovraacerto (
    codigoescrit integer NOT NULL,
    codigoacerto integer NOT NULL,
    dataacerto date NOT NULL,
    tipoacerto smallint NOT NULL,
    finalidadeacerto smallint,
    valoracerto numeric(18,2),
    temextorno smallint,
    codigousuario smallint,
    datahoraalteracao timestamp without time zone,
    origemdado smallint
);


--
-- Name: dovraacertoch; Type: TABLE; Schema: public; Owner: -
--

CREATE TABLE public.dovraacertoch (
    codigoescrit integer NOT NULL,
    codigoacerto integer NOT NULL,
    codigocaixa integer NOT NULL,
    codigocheque integer NOT NULL
);


--
-- Name: dovraacertocor; Type: TABLE; Schema: public; Owner: -
--

CREATE TABLE public.dovraacertocor (
    codigoescrit integer NOT NULL,
    codigoacerto integer NOT NULL,
    codigovenda integer NOT NULL,
    codigocomissaorec smallint NOT NULL
);


--
-- Name: dovraacertocp; Type: TABLE; Schema: public; Owner: -
--

CREATE TABLE public.dovraacertocp (
    codigoescrit integer NOT NULL,
    codigoacerto integer NOT NULL,
    codigopagarcab integer NOT NULL,
    codigopagar integer NOT NULL,
    operacaoacerto smallint NOT NULL
);


--
-- Name: dovraacertocr; Type: TABLE; Schema: public; Owner: -
--

CREATE TABLE public.dovraacertocr (
    codigoescrit integer NOT NULL,
    codigoacerto integer NOT NULL,
    codigorecebercab integer NOT NULL,
    codigoreceber integer NOT NULL,
    operacaoacerto smallint NOT NULL
);


--
-- Name: dovraacertoctb; Type: TABLE; Schema: public; Owner: -
--

CREATE TABLE public.dovraacertoctb (
    codigoescrit integer NOT NULL,
    codigoacerto integer NOT NULL,
    dovrachavelctoctb integer NOT NULL
);


--
-- Name: dovraacertocx; Type: TABLE; Schema: public; Owner: -
--

CREATE TABLE public.dovraacertocx (
    codigoescrit integer NOT NULL,
    codigoacerto integer NOT NULL,
    codigocaixa integer NOT NULL,
    codigoconta integer NOT NULL,
    tipomovcaixa smallint NOT NULL,
    valorcaixa numeric(18,2) NOT NULL,
    valorjuro numeric(18,2),
    valormulta numeric(18,2),
    valordesconto numeric(18,2),
    valortarifa numeric(18,2),
    origemcaixa smallint NOT NULL,
    codigorecebercab integer,
    codigoreceber integer,
    codigopagarcab integer,
    codigopagar integer,
    codigotitulo integer,
    codigotitulobaixa integer,
    numerodctocr character varying(15),
    seqcr smallint,
    valortroco numeric(18,2),
    codigocaixaorigem integer,
    tipocalculo smallint,
    datadevtroco date
);


--
-- Name: dovraacertocxfincr; Type: TABLE; Schema: public; Owner: -
--

CREATE TABLE public.dovraacertocxfincr (
    codigoescrit integer NOT NULL,
    codigoacerto integer NOT NULL,
    numerodctocr character varying(15) NOT NULL,
    seqcr smallint NOT NULL
);


--
-- Name: dovraacertocxfinserviconota; Type: TABLE; Schema: public; Owner: -
--

CREATE TABLE public.dovraacertocxfinserviconota (
    codigoescrit integer NOT NULL,
    codigoacerto integer NOT NULL,
    seriens character varying(4) NOT NULL,
    numerons integer NOT NULL
);


--
-- Name: dovraacertocxne; Type: TABLE; Schema: public; Owner: -
--

CREATE TABLE public.dovraacertocxne (
    codigoescrit integer NOT NULL,
    codigoacerto integer NOT NULL,
    codigonotaent integer NOT NULL,
    codigonotaentparcela integer NOT NULL,
    codigonotaentparcelabaixa integer NOT NULL
);


--
-- Name: dovraacertocxtt; Type: TABLE; Schema: public; Owner: -
--

CREATE TABLE public.dovraacertocxtt (
    codigoescrit integer NOT NULL,
    codigotitulo integer NOT NULL,
    codigotitulobaixa integer NOT NULL,
    codigoacerto integer NOT NULL,
    codigocaixa integer NOT NULL,
    codigoconta integer NOT NULL
);


--
-- Name: dovraacertocxvcp; Type: TABLE; Schema: public; Owner: -
--

CREATE TABLE public.dovraacertocxvcp (
    codigoescrit integer NOT NULL,
    codigovenda integer NOT NULL,
    codigocomissaopag smallint NOT NULL,
    codigobaixa smallint NOT NULL,
    codigoacerto integer NOT NULL,
    codigocaixa integer NOT NULL,
    codigoconta integer NOT NULL
);


--
-- Name: dovraacertocxvcprep; Type: TABLE; Schema: public; Owner: -
--

CREATE TABLE public.dovraacertocxvcprep (
    codigoescrit integer NOT NULL,
    codigovenda integer NOT NULL,
    codigoparcela integer NOT NULL,
    codigopessoafin integer NOT NULL,
    codigobaixa integer NOT NULL,
    codigoacerto integer NOT NULL,
    codigocaixa integer NOT NULL,
    codigoconta integer NOT NULL
);


--
-- Name: dovraacertocxvcr; Type: TABLE; Schema: public; Owner: -
--

CREATE TABLE public.dovraacertocxvcr (
    codigoescrit integer NOT NULL,
    codigovenda integer NOT NULL,
    codigocomissaorec smallint NOT NULL,
    codigobaixa smallint NOT NULL,
    codigoacerto integer NOT NULL,
    codigocaixa integer NOT NULL,
    codigoconta integer NOT NULL
);


--
-- Name: dovraacertocxvcrparc; Type: TABLE; Schema: public; Owner: -
--

CREATE TABLE public.dovraacertocxvcrparc (
    codigoescrit integer NOT NULL,
    codigovenda integer NOT NULL,
    codigoparcela integer NOT NULL,
    codigobaixa integer NOT NULL,
    codigoacerto integer NOT NULL,
    codigocaixa integer NOT NULL,
    codigoconta integer NOT NULL
);


--
-- Name: dovraacertodoc; Type: TABLE; Schema: public; Owner: -
--

CREATE TABLE public.dovraacertodoc (
    codigoescrit integer NOT NULL,
    codigoacerto integer NOT NULL,
    codigovendadoc smallint NOT NULL,
    nomearquivoblob character varying(200) NOT NULL,
    fotogrande bytea NOT NULL,
    comentario character varying(250)
);


--
-- Name: dovraacertonegociacao; Type: TABLE; Schema: public; Owner: -
--

CREATE TABLE public.dovraacertonegociacao (
    codigoescrit integer NOT NULL,
    codigoacerto integer NOT NULL,
    codigorecebercab integer,
    codigoconta integer,
    codigopessoafin integer,
    parcelas smallint,
    valornegociacao numeric(18,2),
    datavencto date,
    taxajuro numeric(18,4),
    tarifa numeric(18,2),
    tipovencto smallint,
    diasvencto smallint,
    codigoempresacfgboleto integer,
    codigohistctb smallint,
    complemento character varying(300)
);


--
-- Name: dovraacertorecibo; Type: TABLE; Schema: public; Owner: -
--

CREATE TABLE public.dovraacertorecibo (
    codigoescrit integer NOT NULL,
    codigoacerto integer NOT NULL,
    codigorecibo integer NOT NULL
);


--
-- Name: dovraacertoremessa; Type: TABLE; Schema: public; Owner: -
--

CREATE TABLE public.dovraacertoremessa (
    codigoescrit integer NOT NULL,
    codigoacerto integer NOT NULL,
    codigocontabanc integer NOT NULL,
    codigoremessa integer NOT NULL
);


--
-- Name: dovraacertott; Type: TABLE; Schema: public; Owner: -
--

CREATE TABLE public.dovraacertott (
    codigoescrit integer NOT NULL,
    codigoacerto integer NOT NULL,
    codigotitulo integer NOT NULL,
    situacaoanterior smallint
);


--
-- Name: dovracaixa; Type: TABLE; Schema: public; Owner: -
--

CREATE TABLE public.dovracaixa (
    codigoescrit integer NOT NULL,
    codigocaixa integer NOT NULL,
    datacaixa date NOT NULL,
    tipomovcaixa smallint NOT NULL,
    codigoconta integer NOT NULL,
    origemlctocaixa smallint NOT NULL,
    codigohistctb smallint NOT NULL,
    historicocaixa character varying(300),
    valorcaixa numeric(18,2) NOT NULL,
    lctoconcicaixa smallint,
    codigousuario smallint NOT NULL,
    datahoralcto timestamp without time zone NOT NULL
);


--
-- Name: dovracaixacusto; Type: TABLE; Schema: public; Owner: -
--

CREATE TABLE public.dovracaixacusto (
    codigoescrit integer NOT NULL,
    codigocaixa integer NOT NULL,
    codigocentrocusto bigint NOT NULL,
    valorcusto numeric(18,2) NOT NULL,
    naturlctocusto smallint NOT NULL
);


--
-- Name: dovracbcomplemento; Type: TABLE; Schema: public; Owner: -
--

CREATE TABLE public.dovracbcomplemento (
    codigocomplemento smallint NOT NULL,
    tipoconciliacao smallint NOT NULL,
    codigohistctb smallint,
    complhistctb character varying(300),
    codigocontacpart integer,
    tipocheque character(1) DEFAULT '1'::bpchar NOT NULL,
    statuscheque smallint
);


--
-- Name: dovracbcomplementocx; Type: TABLE; Schema: public; Owner: -
--

CREATE TABLE public.dovracbcomplementocx (
    codigocomplemento smallint NOT NULL,
    codigohistctb smallint NOT NULL
);


--
-- Name: dovracbcomplementoex; Type: TABLE; Schema: public; Owner: -
--

CREATE TABLE public.dovracbcomplementoex (
    codigocomplemento smallint NOT NULL,
    codigoextrato smallint NOT NULL,
    avaliardescr smallint NOT NULL
);


--
-- Name: dovracbdefinicao; Type: TABLE; Schema: public; Owner: -
--

CREATE TABLE public.dovracbdefinicao (
    codigohistctb smallint NOT NULL
);


--
-- Name: dovracbextrato; Type: TABLE; Schema: public; Owner: -
--

CREATE TABLE public.dovracbextrato (
    codigoextrato smallint NOT NULL,
    descrextrato character varying(70) NOT NULL
);


--
-- Name: dovracentrocusto; Type: TABLE; Schema: public; Owner: -
--

CREATE TABLE public.dovracentrocusto (
    codigocentrocusto bigint NOT NULL,
    tipocentrocusto smallint NOT NULL,
    classifcentrocusto character varying(50) NOT NULL,
    descrcentrocusto character varying(100) NOT NULL
);


--
-- Name: dovracfgcentrocusto; Type: TABLE; Schema: public; Owner: -
--

CREATE TABLE public.dovracfgcentrocusto (
    codigocfgcusto character(1) NOT NULL,
    mascgrupo1 character varying(30) NOT NULL,
    naturgrupo1 smallint DEFAULT 1 NOT NULL,
    mascgrupo2 character varying(30) NOT NULL,
    naturgrupo2 smallint DEFAULT 1 NOT NULL,
    mascgrupo3 character varying(30) NOT NULL,
    naturgrupo3 smallint DEFAULT 1 NOT NULL,
    mascgrupo4 character varying(30) NOT NULL,
    naturgrupo4 smallint DEFAULT 1 NOT NULL,
    mascgrupo5 character varying(30) NOT NULL,
    naturgrupo5 smallint DEFAULT 1 NOT NULL,
    mascgrupo6 character varying(30) NOT NULL,
    naturgrupo6 smallint DEFAULT 1 NOT NULL,
    mascgrupo7 character varying(30) NOT NULL,
    naturgrupo7 smallint DEFAULT 1 NOT NULL,
    mascgrupo8 character varying(30) NOT NULL,
    naturgrupo8 smallint DEFAULT 1 NOT NULL,
    mascgrupo9 character varying(30) NOT NULL,
    naturgrupo9 smallint DEFAULT 1 NOT NULL
);


--
-- Name: dovracfgconta; Type: TABLE; Schema: public; Owner: -
--

CREATE TABLE public.dovracfgconta (
    codigocfgconta character(1) NOT NULL,
    mascgrupo1 character varying(30) NOT NULL,
    naturgrupo1 smallint NOT NULL,
    tipogrupo1 smallint NOT NULL,
    mascgrupo2 character varying(30) NOT NULL,
    naturgrupo2 smallint NOT NULL,
    tipogrupo2 smallint NOT NULL,
    mascgrupo3 character varying(30) NOT NULL,
    naturgrupo3 smallint NOT NULL,
    tipogrupo3 smallint NOT NULL,
    mascgrupo4 character varying(30) NOT NULL,
    naturgrupo4 smallint NOT NULL,
    tipogrupo4 smallint NOT NULL,
    mascgrupo5 character varying(30) NOT NULL,
    naturgrupo5 smallint NOT NULL,
    tipogrupo5 smallint NOT NULL,
    mascgrupo6 character varying(30) NOT NULL,
    naturgrupo6 smallint NOT NULL,
    tipogrupo6 smallint NOT NULL,
    mascgrupo7 character varying(30) NOT NULL,
    naturgrupo7 smallint NOT NULL,
    tipogrupo7 smallint NOT NULL,
    mascgrupo8 character varying(30) NOT NULL,
    naturgrupo8 smallint NOT NULL,
    tipogrupo8 smallint NOT NULL,
    mascgrupo9 character varying(30) NOT NULL,
    naturgrupo9 smallint NOT NULL,
    tipogrupo9 smallint NOT NULL
);


--
-- Name: dovracfgfinanceiro; Type: TABLE; Schema: public; Owner: -
--

CREATE TABLE public.dovracfgfinanceiro (
    codigoescrit integer NOT NULL,
    datainicioutildovra date NOT NULL,
    contabiliza character(1),
    utilcentrocusto character(1) DEFAULT '1'::bpchar NOT NULL,
    inicioutilcentrocusto date,
    utilcentrocustoctb character(1) DEFAULT '1'::bpchar NOT NULL,
    inicioutilcentrocustoctb date,
    contamultacred integer,
    codigohistmultacred smallint,
    contajuroscred integer,
    codigohistjurocred smallint,
    contadescontocred integer,
    codigohistdescontocred smallint,
    contatarifacred integer,
    codigohisttarifacred smallint,
    codigohistcred smallint,
    complhistcred character varying(100),
    codigohistcontcred smallint,
    complhistcontcred character varying(100),
    contamultadeb integer NOT NULL,
    codigohistmultadeb smallint NOT NULL,
    contajurosdeb integer NOT NULL,
    codigohistjurodeb smallint NOT NULL,
    contadescontodeb integer NOT NULL,
    codigohistdescontodeb smallint NOT NULL,
    contatarifadeb integer NOT NULL,
    codigohisttarifadeb smallint NOT NULL,
    codigohistdeb smallint NOT NULL,
    complhistdeb character varying(100),
    codigohistcontdeb smallint NOT NULL,
    complhistcontdeb character varying(100),
    codigohistmovimentacao smallint,
    codigohistmvtocontrp smallint
);


--
-- Name: dovracfgincorporacao; Type: TABLE; Schema: public; Owner: -
--

CREATE TABLE public.dovracfgincorporacao (
    codigoescrit integer NOT NULL,
    contabiliza character(1) DEFAULT '0'::bpchar
);


--
-- Name: dovracfgvenda; Type: TABLE; Schema: public; Owner: -
--

CREATE TABLE public.dovracfgvenda (
    codigoescrit integer NOT NULL,
    contabiliza character(1) DEFAULT '0'::bpchar
);


--
-- Name: dovracfgzeramento; Type: TABLE; Schema: public; Owner: -
--

CREATE TABLE public.dovracfgzeramento (
    codigozeramento smallint NOT NULL,
    codigocontaconpart integer NOT NULL,
    codigohistconpart smallint NOT NULL,
    complhistconpart character varying(300),
    codigohistconrest smallint NOT NULL,
    complhistconrest character varying(300),
    zeragrupo1 character(1) DEFAULT '0'::bpchar NOT NULL,
    zeragrupo2 character(1) DEFAULT '0'::bpchar NOT NULL,
    zeragrupo3 character(1) DEFAULT '0'::bpchar NOT NULL,
    zeragrupo4 character(1) DEFAULT '0'::bpchar NOT NULL,
    zeragrupo5 character(1) DEFAULT '0'::bpchar NOT NULL,
    zeragrupo6 character(1) DEFAULT '0'::bpchar NOT NULL,
    zeragrupo7 character(1) DEFAULT '0'::bpchar NOT NULL,
    zeragrupo8 character(1) DEFAULT '0'::bpchar NOT NULL,
    zeragrupo9 character(1) DEFAULT '0'::bpchar NOT NULL,
    geralctoauto character(1) DEFAULT '0'::bpchar NOT NULL,
    codigocontalucro integer,
    codigohistconlucro smallint,
    codigocontapreju integer,
    codigohistconpreju smallint
);


--
-- Name: dovracheque; Type: TABLE; Schema: public; Owner: -
--

CREATE TABLE public.dovracheque (
    codigoescrit integer NOT NULL,
    codigocheque integer NOT NULL,
    codigobanco smallint,
    codigoagenciabanc integer,
    codigocontabanc integer,
    numerocheque integer,
    dataemissao date,
    nominal character varying(100),
    valor numeric(18,2),
    situacao smallint,
    tipocheque smallint,
    nrcontabanc character varying(20),
    dgcontabanc character varying(10),
    dataprevisao date,
    statuscheque smallint,
    codigocaixaconta smallint
);


--
-- Name: dovraconciliacao; Type: TABLE; Schema: public; Owner: -
--

CREATE TABLE public.dovraconciliacao (
    codigoconciliacao integer NOT NULL,
    codigoconta integer NOT NULL,
    codigousuario smallint,
    datahoralcto timestamp without time zone NOT NULL
);


--
-- Name: dovraconciliacaocx; Type: TABLE; Schema: public; Owner: -
--

CREATE TABLE public.dovraconciliacaocx (
    codigoconciliacao integer NOT NULL,
    codigoescrit integer NOT NULL,
    codigocaixa integer NOT NULL,
    valorconciliado numeric(18,2) NOT NULL
);


--
-- Name: dovraconciliacaoex; Type: TABLE; Schema: public; Owner: -
--

CREATE TABLE public.dovraconciliacaoex (
    hashcode character varying(30) NOT NULL,
    codigoconciliacao integer NOT NULL,
    dataextrato date NOT NULL,
    tipomovextrato smallint NOT NULL,
    valorextrato numeric(18,2) NOT NULL,
    descrextrato character varying(100),
    numerodoc character varying(40)
);


--
-- Name: dovraconta; Type: TABLE; Schema: public; Owner: -
--

CREATE TABLE public.dovraconta (
    codigoconta integer NOT NULL,
    tipoconta smallint NOT NULL,
    classifconta character varying(60) NOT NULL,
    descrconta character varying(100) NOT NULL,
    natursaldo smallint NOT NULL,
    modalidadeconta smallint DEFAULT 0 NOT NULL,
    balancofinanceiro character(1) DEFAULT '0'::bpchar NOT NULL,
    codigomoeda smallint,
    codigopessoaconta integer,
    codigocontabanc integer,
    gerarservvar character(1),
    ehplanoespec character(1) DEFAULT '0'::bpchar,
    codigoescritorio integer
);


--
-- Name: dovracontacusto; Type: TABLE; Schema: public; Owner: -
--

CREATE TABLE public.dovracontacusto (
    codigoconta integer NOT NULL,
    codigocentrocusto bigint NOT NULL,
    percentualcc numeric(18,2) NOT NULL
);


--
-- Name: dovracontapagar; Type: TABLE; Schema: public; Owner: -
--

CREATE TABLE public.dovracontapagar (
    codigoescrit integer NOT NULL,
    codigopagarcab integer NOT NULL,
    codigopagar integer NOT NULL,
    parcelapag smallint,
    datalancamentopag date NOT NULL,
    datavencimentopag date NOT NULL,
    valorpag numeric(18,2) NOT NULL,
    saldopag numeric(18,2) NOT NULL,
    situacaopag smallint NOT NULL,
    codigoconta integer NOT NULL,
    codigopessoafin integer NOT NULL,
    documentopag character varying(20),
    historicopag character varying(100),
    nominalpag numeric(18,2),
    juropag numeric(18,2),
    multapag numeric(18,2),
    descontopag numeric(18,2),
    tarifapag numeric(18,2),
    origempag smallint,
    codigobarras character varying(60)
);


--
-- Name: dovracontapagarbaixa; Type: TABLE; Schema: public; Owner: -
--

CREATE TABLE public.dovracontapagarbaixa (
    codigoescrit integer NOT NULL,
    codigopagarcab integer NOT NULL,
    codigopagar integer NOT NULL,
    codigopagbaixa integer NOT NULL,
    datalancamentobaixa date NOT NULL,
    valorbaixa numeric(18,2) NOT NULL,
    valorjurobaixa numeric(18,2),
    valormultabaixa numeric(18,2),
    valordescbaixa numeric(18,2),
    codigoacerto integer,
    historicobaixa character varying(100)
);


--
-- Name: dovracontapagarcab; Type: TABLE; Schema: public; Owner: -
--

CREATE TABLE public.dovracontapagarcab (
    codigoescrit integer NOT NULL,
    codigopagarcab integer NOT NULL,
    codigopessoafin integer NOT NULL,
    datalancamentopagcab date NOT NULL,
    dataentradapagcab date,
    numeronf integer,
    serienf character varying(3),
    especienf character varying(4),
    chavenfecab character varying(50),
    tipodoccab smallint,
    descrtipodoccab character varying(100),
    codigoconta integer NOT NULL,
    historicocaixacab character varying(300),
    origempag smallint,
    tipovenctocab integer NOT NULL,
    diasvenctocab smallint,
    parcelascab smallint NOT NULL,
    datavenctopagcab date NOT NULL,
    valorpagcab numeric(18,2) NOT NULL,
    situacaopag smallint,
    codigohistctb smallint
);


--
-- Name: dovracontapagarcabctb; Type: TABLE; Schema: public; Owner: -
--

CREATE TABLE public.dovracontapagarcabctb (
    codigoescrit integer NOT NULL,
    codigopagarcab integer NOT NULL,
    dovrachavelctoctb integer NOT NULL
);


--
-- Name: dovracontarateioautor; Type: TABLE; Schema: public; Owner: -
--

CREATE TABLE public.dovracontarateioautor (
    codigoconta integer NOT NULL
);


--
-- Name: dovracontarateiorestr; Type: TABLE; Schema: public; Owner: -
--

CREATE TABLE public.dovracontarateiorestr (
    codigoconta integer NOT NULL,
    codigocentrocusto bigint NOT NULL
);


--
-- Name: dovracontareceber; Type: TABLE; Schema: public; Owner: -
--

CREATE TABLE public.dovracontareceber (
    codigoescrit integer NOT NULL,
    codigorecebercab integer NOT NULL,
    codigoreceber integer NOT NULL,
    documentorec character varying(20),
    codigopessoafin integer NOT NULL,
    parcelarec smallint,
    datalancamentorec date NOT NULL,
    datavencimentorec date NOT NULL,
    valorrec numeric(18,2) NOT NULL,
    saldorec numeric(18,2) NOT NULL,
    codigoconta integer NOT NULL,
    situacaorec smallint NOT NULL,
    historicorec character varying(100),
    nominalrec numeric(18,2),
    jurorec numeric(18,2),
    multarec numeric(18,2),
    descontorec numeric(18,2),
    tarifarec numeric(18,2),
    origemrec smallint,
    codigoboleto integer,
    codigonotapromissoria integer
);


--
-- Name: dovracontareceberbaixa; Type: TABLE; Schema: public; Owner: -
--

CREATE TABLE public.dovracontareceberbaixa (
    codigoescrit integer NOT NULL,
    codigorecebercab integer NOT NULL,
    codigoreceber integer NOT NULL,
    codigorecbaixa integer NOT NULL,
    datalancamentobaixa date NOT NULL,
    valorbaixa numeric(18,2) NOT NULL,
    valorjurobaixa numeric(18,2),
    valormultabaixa numeric(18,2),
    valordescbaixa numeric(18,2),
    codigoacerto integer,
    historicobaixa character varying(100)
);


--
-- Name: dovracontarecebercab; Type: TABLE; Schema: public; Owner: -
--

CREATE TABLE public.dovracontarecebercab (
    codigoescrit integer NOT NULL,
    codigorecebercab integer NOT NULL,
    codigopessoafin integer NOT NULL,
    datalancamentoreccab date NOT NULL,
    dataentradareccab date,
    numeronf integer,
    serienf character varying(3),
    especienf character varying(4),
    chavenfecab character varying(50),
    tipodoccab smallint,
    descrtipodoccab character varying(100),
    codigoempresacfgboleto integer,
    codigoconta integer NOT NULL,
    historicocaixacab character varying(300),
    origemrec smallint,
    tipovenctocab integer NOT NULL,
    diasvenctocab smallint,
    parcelascab smallint NOT NULL,
    datavenctoreccab date NOT NULL,
    valorreccab numeric(18,2) NOT NULL
);


--
-- Name: dovracontarecebercabctb; Type: TABLE; Schema: public; Owner: -
--

CREATE TABLE public.dovracontarecebercabctb (
    codigoescrit integer NOT NULL,
    codigorecebercab integer NOT NULL,
    dovrachavelctoctb integer NOT NULL
);


--
-- Name: dovracontareceberfiador; Type: TABLE; Schema: public; Owner: -
--

CREATE TABLE public.dovracontareceberfiador (
    codigoescrit integer NOT NULL,
    codigorecebercab integer NOT NULL,
    codigopessoafin integer NOT NULL
);


--
-- Name: dovracontasaldo; Type: TABLE; Schema: public; Owner: -
--

CREATE TABLE public.dovracontasaldo (
    codigoescrit integer NOT NULL,
    codigoconta integer NOT NULL,
    datacaixa date NOT NULL,
    valordeb numeric(18,2) NOT NULL,
    valorcred numeric(18,2) NOT NULL
);


--
-- Name: dovracontatabelactb; Type: TABLE; Schema: public; Owner: -
--

CREATE TABLE public.dovracontatabelactb (
    codigoconta integer NOT NULL,
    tipocontactb smallint NOT NULL,
    codigotabelactb integer NOT NULL
);


--
-- Name: dovracotacao; Type: TABLE; Schema: public; Owner: -
--

CREATE TABLE public.dovracotacao (
    codigomoeda smallint NOT NULL,
    datacotacao date NOT NULL,
    valorcotacao numeric(18,6) NOT NULL
);


--
-- Name: dovraextrato; Type: TABLE; Schema: public; Owner: -
--

CREATE TABLE public.dovraextrato (
    hashcode character varying(30) NOT NULL,
    codigoescrit integer,
    codigoacerto integer
);


--
-- Name: dovrahistorico; Type: TABLE; Schema: public; Owner: -
--

CREATE TABLE public.dovrahistorico (
    codigohistctb smallint NOT NULL,
    descrhistctb character varying(100) NOT NULL
);


--
-- Name: dovralctoctb; Type: TABLE; Schema: public; Owner: -
--

CREATE TABLE public.dovralctoctb (
    codigoescrit integer NOT NULL,
    dovrachavelctoctb integer NOT NULL,
    datalctoctb date NOT NULL,
    contactbdeb bigint,
    contactbcred bigint,
    valorlctoctb numeric(18,2) NOT NULL,
    codigohistctb smallint,
    complhist character varying(300)
);


--
-- Name: dovralctoger; Type: TABLE; Schema: public; Owner: -
--

CREATE TABLE public.dovralctoger (
    codigoescrit integer NOT NULL,
    dovrachavelctoctb integer NOT NULL,
    codigocentrocusto bigint NOT NULL,
    seq smallint NOT NULL,
    naturlctoctb smallint NOT NULL,
    codigoservicoescrit smallint,
    valorlctoger numeric(18,2) NOT NULL
);


--
-- Name: dovramoeda; Type: TABLE; Schema: public; Owner: -
--

CREATE TABLE public.dovramoeda (
    codigomoeda smallint NOT NULL,
    nomemoeda character varying(40) NOT NULL
);


--
-- Name: dovrazeramentoger; Type: TABLE; Schema: public; Owner: -
--

CREATE TABLE public.dovrazeramentoger (
    codigoescrit integer NOT NULL,
    datazerager date NOT NULL,
    codigocentrocusto bigint NOT NULL,
    codigoconta integer NOT NULL,
    naturlctocusto smallint NOT NULL,
    valorzerager numeric(18,2) NOT NULL
);


--
-- Name: duplicataent; Type: TABLE; Schema: public; Owner: -
--

CREATE TABLE public.duplicataent (
    codigoempresa smallint NOT NULL,
    codigopessoa integer NOT NULL,
    chaveduplicataent integer NOT NULL,
    numeroduplicataent character varying(25) NOT NULL,
    serieduplicataent character varying(5),
    datalctofis date,
    codigoestab smallint,
    indtitulo character varying(2),
    observduplicata character varying(200),
    codigousuario smallint,
    datahoralctofis timestamp without time zone,
    origemdado smallint,
    chavelctofisent integer
);


--
-- Name: duplicataentparcela; Type: TABLE; Schema: public; Owner: -
--

CREATE TABLE public.duplicataentparcela (
    codigoempresa smallint NOT NULL,
    codigopessoa integer NOT NULL,
    chaveduplicataent integer NOT NULL,
    numeroparcela character varying(3) NOT NULL,
    numeroduplicataent character varying(25),
    codigoestab smallint,
    datalctofis date,
    datavencimento date,
    valorparcela numeric(18,2),
    datahoralctofis timestamp without time zone,
    situacao smallint
);


--
-- Name: duplicataentpgto; Type: TABLE; Schema: public; Owner: -
--

CREATE TABLE public.duplicataentpgto (
    codigoempresa smallint NOT NULL,
    codigopessoa integer NOT NULL,
    chaveduplicataent integer NOT NULL,
    numeroparcela character varying(3) NOT NULL,
    seq integer NOT NULL,
    numeroduplicataent character varying(25),
    codigoestab smallint,
    datalctofis date,
    datapgto date,
    valortarifa numeric(18,2),
    valorpago numeric(18,2),
    valorjuros numeric(18,2),
    valormulta numeric(18,2),
    valordesconto numeric(18,2),
    codigotabctbfis integer,
    codigousuario smallint,
    datahoralctofis timestamp without time zone,
    origemdado smallint
);


--
-- Name: duplicatasai; Type: TABLE; Schema: public; Owner: -
--

CREATE TABLE public.duplicatasai (
    codigoempresa smallint NOT NULL,
    codigoestab smallint NOT NULL,
    chaveduplicatasai integer NOT NULL,
    codigopessoa integer,
    numeroduplicatasai character varying(25) NOT NULL,
    serieduplicatasai character varying(5),
    datalctofis date,
    indtitulo character varying(2),
    observduplicata character varying(200),
    codigousuario smallint,
    datahoralctofis timestamp without time zone,
    origemdado smallint,
    chavelctofissai integer,
    nfsenumero character varying(15)
);


--
-- Name: duplicatasaiparcela; Type: TABLE; Schema: public; Owner: -
--

CREATE TABLE public.duplicatasaiparcela (
    codigoempresa smallint NOT NULL,
    codigoestab smallint NOT NULL,
    chaveduplicatasai integer NOT NULL,
    numeroparcela character varying(3) NOT NULL,
    numeroduplicatasai character varying(25),
    datalctofis date,
    datavencimento date,
    valorparcela numeric(18,2),
    valorbruto numeric(18,2),
    datahoralctofis timestamp without time zone,
    situacao smallint
);


--
-- Name: duplicatasaipgto; Type: TABLE; Schema: public; Owner: -
--

CREATE TABLE public.duplicatasaipgto (
    codigoempresa smallint NOT NULL,
    codigoestab smallint NOT NULL,
    chaveduplicatasai integer NOT NULL,
    numeroparcela character varying(3) NOT NULL,
    seq integer NOT NULL,
    numeroduplicatasai character varying(25),
    datalctofis date,
    datapgto date,
    valortarifa numeric(18,2),
    valorpago numeric(18,2),
    valorjuros numeric(18,2),
    valormulta numeric(18,2),
    valordesconto numeric(18,2),
    codigotabctbfis integer,
    codigousuario smallint,
    datahoralctofis timestamp without time zone,
    origemdado smallint
);


--
-- Name: empresa; Type: TABLE; Schema: public; Owner: -
--

CREATE TABLE public.empresa (
    codigoempresa smallint NOT NULL,
    nomeempresa character varying(100) NOT NULL
);


--
-- Name: empresacfgboleto; Type: TABLE; Schema: public; Owner: -
--

CREATE TABLE public.empresacfgboleto (
    codigoescrit integer NOT NULL,
    codigoempresacfgboleto integer NOT NULL,
    descrcfgboleto character varying(60) NOT NULL,
    codigocaixaconta smallint NOT NULL,
    carteira smallint,
    nossonumeroatual bigint NOT NULL,
    instrucaoboleto character varying(300)
);


--
-- Name: endereco; Type: TABLE; Schema: public; Owner: -
--

CREATE TABLE public.endereco (
    codigoendereco integer NOT NULL,
    dstipologradoro character varying(30),
    nomelogradoro character varying(100),
    nomebairro character varying(60),
    cep character varying(9),
    complemento character varying(50),
    siglaestado character(2),
    codigomunicipio integer
);


--
-- Name: escritorio; Type: TABLE; Schema: public; Owner: -
--

CREATE TABLE public.escritorio (
    codigoescrit smallint NOT NULL,
    nomeescrit character varying(50) NOT NULL,
    codigoempresa smallint,
    codigoestab smallint,
    datainicialfatusu date,
    datafinalfatusu date,
    codigotribmunicservico character varying(20),
    sistemanfse smallint DEFAULT 0,
    codigocfgnfse smallint
);


--
-- Name: escritorioapiterceiros; Type: TABLE; Schema: public; Owner: -
--

CREATE TABLE public.escritorioapiterceiros (
    codigoescrit integer NOT NULL,
    id integer,
    idcertificado character varying(100)
);


--
-- Name: escritoriosimplesnacional; Type: TABLE; Schema: public; Owner: -
--

CREATE TABLE public.escritoriosimplesnacional (
    codigoescrit smallint NOT NULL,
    incluirnfse character(1) DEFAULT '0'::bpchar NOT NULL,
    receitabruta numeric(18,2),
    anexoenqsimples character varying(5)
);


--
-- Name: estab; Type: TABLE; Schema: public; Owner: -
--

CREATE TABLE public.estab (
    codigoempresa smallint NOT NULL,
    codigoestab smallint NOT NULL,
    nomeestab character varying(100) NOT NULL,
    nomeestabcompleto character varying(150),
    nomefantasia character varying(100),
    tipoinscr smallint,
    inscrfederal character varying(18),
    inscrestad character varying(25),
    inscrmunic character varying(20),
    codigoativfederal character varying(9),
    datainicioativ date,
    paginainternet character varying(100),
    email character varying(200),
    dddfone character varying(4),
    numerofone character varying(15),
    codigotipolograd smallint,
    enderecoestab character varying(100),
    numenderestab character varying(10),
    complenderestab character varying(50),
    bairroenderestab character varying(50),
    cependerestab character varying(9),
    siglaestado character(2),
    codigomunic smallint,
    codigotabferiado smallint,
    codigoativmunic character varying(20)
);


--
-- Name: estado; Type: TABLE; Schema: public; Owner: -
--

CREATE TABLE public.estado (
    siglaestado character(2) NOT NULL,
    nomeestado character varying(50),
    codigopais smallint,
    estadobrasil character(1) DEFAULT '1'::bpchar,
    mascinscrestad character varying(30),
    codigoibge smallint
);


--
-- Name: excecaoinss; Type: TABLE; Schema: public; Owner: -
--

CREATE TABLE public.excecaoinss (
    codigoexcecaoinss smallint NOT NULL,
    codigoimposto integer NOT NULL,
    variacaoimposto smallint NOT NULL,
    descrexcecaoinss character varying(50) NOT NULL,
    aliqinss numeric(18,2) NOT NULL
);


--
-- Name: excecaoinssservicoescrit; Type: TABLE; Schema: public; Owner: -
--

CREATE TABLE public.excecaoinssservicoescrit (
    codigoexcecaoinss smallint NOT NULL,
    codigoservicoescrit smallint NOT NULL,
    baseinss smallint NOT NULL
);


--
-- Name: excecaoirrf; Type: TABLE; Schema: public; Owner: -
--

CREATE TABLE public.excecaoirrf (
    codigoexcecaoirrf smallint NOT NULL,
    codigoimposto integer NOT NULL,
    variacaoimposto smallint NOT NULL,
    descrexcecaoirrf character varying(50) NOT NULL,
    aliqirrf numeric(18,2) NOT NULL
);


--
-- Name: excecaoirrfservicoescrit; Type: TABLE; Schema: public; Owner: -
--

CREATE TABLE public.excecaoirrfservicoescrit (
    codigoexcecaoirrf smallint NOT NULL,
    codigoservicoescrit smallint NOT NULL,
    baseirrf smallint NOT NULL
);


--
-- Name: excecaoiss; Type: TABLE; Schema: public; Owner: -
--

CREATE TABLE public.excecaoiss (
    codigoexcecaoiss smallint NOT NULL,
    descrexcecaoiss character varying(50) NOT NULL,
    siglaestado character(2) NOT NULL,
    codigomunic smallint NOT NULL,
    codigoimposto integer NOT NULL,
    variacaoimposto smallint NOT NULL,
    aliqiss numeric(18,4) NOT NULL,
    normalretido character varying(3) NOT NULL,
    cfgvalorminimoissretido smallint NOT NULL,
    valorminimoissretido numeric(18,2) NOT NULL,
    codigomunicipal character varying(15),
    codigoativfederal character varying(9)
);


--
-- Name: excecaoissservicoescrit; Type: TABLE; Schema: public; Owner: -
--

CREATE TABLE public.excecaoissservicoescrit (
    codigoexcecaoiss smallint NOT NULL,
    codigoservicoescrit smallint NOT NULL,
    baseiss smallint NOT NULL
);


--
-- Name: excecaonbs; Type: TABLE; Schema: public; Owner: -
--

CREATE TABLE public.excecaonbs (
    codigoexcecaonbs smallint NOT NULL,
    descrexcecaonbs character varying(50) NOT NULL,
    codigonbs character varying(20) NOT NULL,
    codigocst character varying(3) NOT NULL,
    codigoclasstrib character varying(6) NOT NULL
);


--
-- Name: excecaonbsservicoescrit; Type: TABLE; Schema: public; Owner: -
--

CREATE TABLE public.excecaonbsservicoescrit (
    codigoexcecaonbs smallint NOT NULL,
    codigoservicoescrit smallint NOT NULL
);


--
-- Name: feriado; Type: TABLE; Schema: public; Owner: -
--

CREATE TABLE public.feriado (
    codigotabferiado smallint NOT NULL,
    dataferiado date NOT NULL,
    descrferiado character varying(50)
);


--
-- Name: grupoproduto; Type: TABLE; Schema: public; Owner: -
--

CREATE TABLE public.grupoproduto (
    codigoempresa smallint NOT NULL,
    codigogrupoproduto integer NOT NULL,
    descrgrupoproduto character varying(60),
    tipogrupoproduto smallint NOT NULL
);


--
-- Name: historicoctb; Type: TABLE; Schema: public; Owner: -
--

CREATE TABLE public.historicoctb (
    codigohistctb smallint NOT NULL,
    descrhistctb character varying(100) NOT NULL
);


--
-- Name: imposto; Type: TABLE; Schema: public; Owner: -
--

CREATE TABLE public.imposto (
    codigoimposto integer NOT NULL,
    variacaoimposto smallint NOT NULL,
    descrimposto character varying(100) NOT NULL,
    periodoapuracao smallint,
    codigogrupoimposto character varying(10),
    codigomoeda smallint,
    vctosabdomfer smallint,
    codigoimpostodctf integer,
    variacaoimpostodctf smallint,
    periodoapuracaodctf smallint
);


--
-- Name: impostobaixa; Type: TABLE; Schema: public; Owner: -
--

CREATE TABLE public.impostobaixa (
    chavecontroleimposto integer NOT NULL,
    seqimpostobaixa smallint NOT NULL,
    datapgtoimposto date NOT NULL,
    valorpgtoimposto numeric(18,2) NOT NULL,
    observimpostobaixa character varying(50),
    codigousuario smallint NOT NULL,
    datahoralcto timestamp without time zone NOT NULL,
    origemdado smallint NOT NULL
);


--
-- Name: impostocontrole; Type: TABLE; Schema: public; Owner: -
--

CREATE TABLE public.impostocontrole (
    chavecontroleimposto integer NOT NULL,
    codigoempresa smallint NOT NULL,
    codigoestab smallint,
    codigoimposto integer NOT NULL,
    variacaoimposto smallint NOT NULL,
    datainicialapuracao date NOT NULL,
    datafinalapuracao date NOT NULL,
    datavctoimposto date NOT NULL,
    valorimposto numeric(18,2) NOT NULL,
    statusimposto smallint DEFAULT 1 NOT NULL,
    observimpostocontrole character varying(50),
    codigousuario smallint NOT NULL,
    datahoralcto timestamp without time zone NOT NULL,
    origemdado smallint NOT NULL
);


--
-- Name: lctoctb; Type: TABLE; Schema: public; Owner: -
--

CREATE TABLE public.lctoctb (
    codigoempresa smallint NOT NULL,
    chavelctoctb integer NOT NULL,
    codigoestab smallint NOT NULL,
    datalctoctb date NOT NULL,
    contactbdeb bigint,
    contactbcred bigint,
    valorlctoctb numeric(18,2) NOT NULL,
    codigohistctb smallint,
    complhist character varying(300),
    inscrfederal character varying(18),
    codigooriglctoctb character varying(2) NOT NULL,
    chaveorigem character varying(30) NOT NULL
);


--
-- Name: lctoctbdovra; Type: TABLE; Schema: public; Owner: -
--

CREATE TABLE public.lctoctbdovra (
    codigoescrit integer NOT NULL,
    dovrachavelctoctb integer NOT NULL,
    codigoempresa smallint,
    chavelctoctb integer
);


--
-- Name: lctoctbintegradodovra; Type: TABLE; Schema: public; Owner: -
--

CREATE TABLE public.lctoctbintegradodovra (
    codigoempresa smallint NOT NULL,
    chavelctoctb integer NOT NULL,
    codigoescrit integer NOT NULL,
    tipogeracao smallint NOT NULL
);


--
-- Name: lctofisent; Type: TABLE; Schema: public; Owner: -
--

CREATE TABLE public.lctofisent (
    codigoempresa smallint NOT NULL,
    chavelctofisent integer NOT NULL,
    codigoestab smallint,
    codigopessoa integer,
    numeronf integer,
    complhist character varying(100),
    especienf character varying(5),
    subserienf character varying(5),
    serienf character varying(5),
    datalctofis date,
    dataemissao date,
    valorcontabil numeric(18,2),
    basecalculoipi numeric(18,2),
    valoripi numeric(18,2),
    isentasipi numeric(18,2),
    outrasipi numeric(18,2),
    basecalculofunrural numeric(18,2),
    aliqfunrural numeric(18,4),
    valorfunrural numeric(18,2),
    siglaestadoorigem character(2),
    indpagto smallint,
    modalidadefrete smallint,
    codigotipodctosintegra smallint,
    cdmodelo character varying(2),
    emitentenf character(1),
    cancelada smallint,
    cdsituacao smallint,
    finalidadeoperacao character(1),
    meiopagamento smallint,
    conciliada character(1),
    codigousuario smallint,
    datahoralctofis timestamp without time zone,
    origemdado smallint,
    chaveorigem character varying(60)
);


--
-- Name: lctofisentcfop; Type: TABLE; Schema: public; Owner: -
--

CREATE TABLE public.lctofisentcfop (
    codigoempresa smallint NOT NULL,
    chavelctofisent integer NOT NULL,
    codigocfop integer NOT NULL,
    tipoimposto smallint NOT NULL,
    codigotabctbfis integer,
    aliqimposto numeric(18,4),
    basecalculoimposto numeric(18,2),
    valorimposto numeric(18,2),
    isentasimposto numeric(18,2),
    outrasimposto numeric(18,2),
    datalctofis date,
    codigoestab smallint,
    valorcontabilimposto numeric(18,2),
    valorexvaloradicional numeric(18,2)
);


--
-- Name: lctofisentproduto; Type: TABLE; Schema: public; Owner: -
--

CREATE TABLE public.lctofisentproduto (
    codigoempresa smallint NOT NULL,
    chavelctofisent integer NOT NULL,
    seq integer NOT NULL,
    codigocfop integer,
    codigoestab smallint,
    datalctofis date,
    codigoproduto integer,
    codigosituacaotribut smallint,
    unidademedida character varying(6),
    quantidade numeric(18,4),
    valorunitario numeric(18,6),
    valortotal numeric(18,2),
    basecalculoicms numeric(18,2),
    aliqicms numeric(18,4),
    valoricms numeric(18,2),
    isentasicms numeric(18,2),
    outrasicms numeric(18,2),
    basecalculoipi numeric(18,2),
    aliqipi numeric(18,4),
    valoripi numeric(18,2),
    isentasipi numeric(18,2),
    outrasipi numeric(18,2),
    basecalculoiss numeric(18,2),
    aliqiss numeric(18,4),
    valoriss numeric(18,2),
    isentasiss numeric(18,2),
    outrasiss numeric(18,2),
    basecalculosubtribut numeric(18,2),
    aliqsubtribut numeric(18,4),
    valorsubtribut numeric(18,2),
    valordesconto numeric(18,2),
    valordespesa numeric(18,2),
    cstiss character varying(3)
);


--
-- Name: lctofisentretido; Type: TABLE; Schema: public; Owner: -
--

CREATE TABLE public.lctofisentretido (
    codigoempresa smallint NOT NULL,
    chavelctofisentretido bigint NOT NULL,
    chavelctofisent integer,
    codigopessoa integer,
    numeronf integer,
    especienf character varying(5),
    serienf character varying(5),
    datalctofis date,
    dataemissao date,
    valorcontabil numeric(18,2),
    codigoestab smallint,
    codigocfop integer,
    codigotabctbfis integer,
    basecalculoinss numeric(18,2),
    aliqinss numeric(18,4),
    valorinss numeric(18,2),
    basecalculoissqn numeric(18,2),
    aliqissqn numeric(18,4),
    valorissqn numeric(18,2),
    basecalculoirrf numeric(18,2),
    aliqirrf numeric(18,4),
    valorirrf numeric(18,2),
    apuradoirrf character(1),
    totalpiscofinscsll numeric(18,2),
    tiporetpiscofinscsll smallint,
    basecalculopis numeric(18,2),
    aliqpis numeric(18,4),
    valorpis numeric(18,2),
    basecalculocofins numeric(18,2),
    aliqcofins numeric(18,4),
    valorcofins numeric(18,2),
    basecalculocsll numeric(18,2),
    aliqcsll numeric(18,4),
    valorcsll numeric(18,2),
    apuradopiscofinscsll character(1),
    codigoimpostoirrf integer,
    variacaoimpostoirrf smallint,
    codigoimpostopis integer,
    variacaoimpostopis smallint,
    codigoimpostocofins integer,
    variacaoimpostocofins smallint,
    codigoimpostocsll integer,
    variacaoimpostocsll smallint,
    datapgtopiscofinscsll date,
    datairrf date,
    conciliada character(1),
    codigousuario smallint,
    datahoralctofis timestamp without time zone,
    origemdado smallint,
    chaveorigem character varying(60),
    basecalculoirpj numeric(18,2),
    aliqirpj numeric(18,4),
    valorirpj numeric(18,2),
    apuradoirpj character(1)
);


--
-- Name: lctofisentretidovaloriss; Type: TABLE; Schema: public; Owner: -
--

CREATE TABLE public.lctofisentretidovaloriss (
    codigoempresa smallint NOT NULL,
    chavelctofisentretido bigint NOT NULL,
    codigocampo integer NOT NULL,
    valor character varying(100)
);


--
-- Name: lctofisentvaloriss; Type: TABLE; Schema: public; Owner: -
--

CREATE TABLE public.lctofisentvaloriss (
    codigoempresa smallint NOT NULL,
    chavelctofisent integer NOT NULL,
    codigocampo integer NOT NULL,
    valor character varying(100)
);


--
-- Name: lctofissai; Type: TABLE; Schema: public; Owner: -
--

CREATE TABLE public.lctofissai (
    codigoempresa smallint NOT NULL,
    chavelctofissai integer NOT NULL,
    codigoestab smallint,
    codigopessoa integer,
    numeronf integer,
    numeronffinal integer,
    complhist character varying(100),
    especienf character varying(5),
    subserienf character varying(5),
    serienf character varying(5),
    datalctofis date,
    valorcontabil numeric(18,2),
    basecalculoipi numeric(18,2),
    valoripi numeric(18,2),
    isentasipi numeric(18,2),
    outrasipi numeric(18,2),
    contribuinte character(1),
    acrescimofinanceiro numeric(18,2),
    modalidadefrete smallint,
    codigotipodctosintegra smallint,
    cdmodelo character varying(2),
    emitentenf character(1),
    siglaestadoorigem character(2),
    codigomunicorigem smallint,
    cancelada smallint,
    finalidadeoperacao character(1),
    meiopagamento smallint,
    cdsituacao smallint,
    conciliada character(1),
    codigousuario smallint,
    datahoralctofis timestamp without time zone,
    origemdado smallint,
    chaveorigem character varying(60)
);


--
-- Name: lctofissaicfop; Type: TABLE; Schema: public; Owner: -
--

CREATE TABLE public.lctofissaicfop (
    codigoempresa smallint NOT NULL,
    chavelctofissai integer NOT NULL,
    codigocfop integer NOT NULL,
    tipoimposto smallint NOT NULL,
    codigotabctbfis integer,
    aliqimposto numeric(18,4),
    basecalculoimposto numeric(18,2),
    valorimposto numeric(18,2),
    isentasimposto numeric(18,2),
    outrasimposto numeric(18,2),
    datalctofis date,
    codigoestab smallint,
    valorcontabilimposto numeric(18,2),
    valorexvaloradicional numeric(18,2)
);


--
-- Name: lctofissaipiscofins; Type: TABLE; Schema: public; Owner: -
--

CREATE TABLE public.lctofissaipiscofins (
    codigoempresa smallint NOT NULL,
    chavelctofissai integer NOT NULL,
    seq integer NOT NULL,
    codigoestab smallint,
    datalctofis date,
    codigoproduto integer,
    codigocfop integer,
    receitapiscofins numeric(18,2),
    basecalculopiscofins numeric(18,2),
    quantidade numeric(18,4),
    cdsituatributpis character varying(3),
    cdsituatributcofins character varying(3),
    aliqpis numeric(18,4),
    valorpis numeric(18,2),
    aliqcofins numeric(18,4),
    valorcofins numeric(18,2),
    tipodebito character varying(10),
    tipodebitopis character varying(10)
);


--
-- Name: lctofissaiproduto; Type: TABLE; Schema: public; Owner: -
--

CREATE TABLE public.lctofissaiproduto (
    codigoempresa smallint NOT NULL,
    chavelctofissai integer NOT NULL,
    seq integer NOT NULL,
    codigocfop integer,
    codigoestab smallint,
    datalctofis date,
    codigoproduto integer,
    codigosituacaotribut smallint,
    unidademedida character varying(6),
    quantidade numeric(18,4),
    valorunitario numeric(18,6),
    valortotal numeric(18,2),
    basecalculoicms numeric(18,2),
    aliqicms numeric(18,4),
    valoricms numeric(18,2),
    isentasicms numeric(18,2),
    outrasicms numeric(18,2),
    basecalculoipi numeric(18,2),
    aliqipi numeric(18,4),
    valoripi numeric(18,2),
    isentasipi numeric(18,2),
    outrasipi numeric(18,2),
    basecalculoiss numeric(18,2),
    aliqiss numeric(18,4),
    valoriss numeric(18,2),
    isentasiss numeric(18,2),
    outrasiss numeric(18,2),
    basecalculosubtribut numeric(18,2),
    aliqsubtribut numeric(18,4),
    valorsubtribut numeric(18,2),
    valordesconto numeric(18,2),
    valordespesa numeric(18,2),
    cstiss character varying(3)
);


--
-- Name: lctofissairetido; Type: TABLE; Schema: public; Owner: -
--

CREATE TABLE public.lctofissairetido (
    codigoempresa smallint NOT NULL,
    chavelctofissai integer NOT NULL,
    codigoestab smallint,
    datalctofis date,
    tiporetencao smallint,
    basecalculoinss numeric(18,2),
    aliqinss numeric(18,4),
    valorinss numeric(18,2),
    basecalculoirpj numeric(18,2),
    aliqirpj numeric(18,4),
    valorirpj numeric(18,2),
    basecalculoissqn numeric(18,2),
    aliqissqn numeric(18,4),
    valorissqn numeric(18,2),
    basecalculoirrf numeric(18,2),
    aliqirrf numeric(18,4),
    valorirrf numeric(18,2),
    totalpiscofinscsll numeric(18,2),
    basecalculopis numeric(18,2),
    aliqpis numeric(18,4),
    valorpis numeric(18,2),
    basecalculocofins numeric(18,2),
    aliqcofins numeric(18,4),
    valorcofins numeric(18,2),
    basecalculocsll numeric(18,2),
    aliqcsll numeric(18,4),
    valorcsll numeric(18,2),
    conciliada character(1),
    situacaopis character(1),
    situacaocofins character(1),
    situacaocsll character(1),
    situacaoirpj character(1),
    situacaoirrf character(1),
    situacaoissqn character(1),
    codigoimpostoirrf integer,
    variacaoimpostoirrf smallint,
    codigoimpostopis integer,
    variacaoimpostopis smallint,
    codigoimpostocofins integer,
    variacaoimpostocofins smallint,
    codigoimpostocsll integer,
    variacaoimpostocsll smallint,
    dataprevirrfirpj date,
    dataprevpiscofinscsll date,
    codigousuario smallint,
    datahoralctofis timestamp without time zone
);


--
-- Name: lctofissairetidopagamento; Type: TABLE; Schema: public; Owner: -
--

CREATE TABLE public.lctofissairetidopagamento (
    codigoempresa smallint NOT NULL,
    chavelctofissai integer NOT NULL,
    seq smallint NOT NULL,
    datapagamento date,
    valorpago numeric(18,2),
    codigoestab smallint,
    chaveduplicatasai integer,
    numeroparcela character varying(3),
    seqduplicata integer,
    valorinss numeric(18,2),
    valorirpj numeric(18,2),
    valorissqn numeric(18,2),
    valorirrf numeric(18,2),
    valorpis numeric(18,2),
    valorcofins numeric(18,2),
    valorcsll numeric(18,2)
);


--
-- Name: lctofissaivaloriss; Type: TABLE; Schema: public; Owner: -
--

CREATE TABLE public.lctofissaivaloriss (
    codigoempresa smallint NOT NULL,
    chavelctofissai integer NOT NULL,
    codigocampo integer NOT NULL,
    valor character varying(100)
);


--
-- Name: lctogerdovra; Type: TABLE; Schema: public; Owner: -
--

CREATE TABLE public.lctogerdovra (
    codigoescrit integer NOT NULL,
    dovrachavelctoctb integer NOT NULL,
    dovracodigocentrocusto bigint NOT NULL,
    seq smallint NOT NULL,
    naturlctoctb smallint NOT NULL,
    valorlctoger numeric(18,2) NOT NULL
);


--
-- Name: leitransparencia; Type: TABLE; Schema: public; Owner: -
--

CREATE TABLE public.leitransparencia (
    codigoleitransp integer NOT NULL,
    descrleitransp character varying(300) NOT NULL
);


--
-- Name: leitranspservico; Type: TABLE; Schema: public; Owner: -
--

CREATE TABLE public.leitranspservico (
    codigoservicoibpt integer NOT NULL,
    descrservicoibpt character varying(500) NOT NULL,
    tiposervicoibpt smallint NOT NULL
);


--
-- Name: leitranspservicoaliquota; Type: TABLE; Schema: public; Owner: -
--

CREATE TABLE public.leitranspservicoaliquota (
    codigoservicoibpt integer NOT NULL,
    siglaestado character(2) NOT NULL,
    seqaliquota smallint NOT NULL,
    datainicialaliquota date NOT NULL,
    datafinalaliquota date NOT NULL,
    percentfederalaliquota numeric(18,2) NOT NULL,
    percentexportimportaliquota numeric(18,2) NOT NULL,
    percentestadualaliquota numeric(18,2) NOT NULL,
    percentmunicipalaliquota numeric(18,2) NOT NULL,
    chavealiquota character varying(10),
    fontealiquota character varying(100) NOT NULL
);


--
-- Name: loterpsapiterceiros; Type: TABLE; Schema: public; Owner: -
--

CREATE TABLE public.loterpsapiterceiros (
    codigoescrit integer NOT NULL,
    numeroloterps integer NOT NULL,
    seriens character varying(4) NOT NULL,
    numerons integer NOT NULL,
    id integer,
    idtotal integer NOT NULL,
    idnotaterceiros character varying(100)
);


--
-- Name: loterpsprotocolo; Type: TABLE; Schema: public; Owner: -
--

CREATE TABLE public.loterpsprotocolo (
    codigoescrit smallint NOT NULL,
    numeroloterps integer NOT NULL,
    protocoloreceb character varying(50) NOT NULL,
    dataemissao timestamp without time zone NOT NULL,
    status character(1) NOT NULL,
    serierpsoriginal character varying(4),
    numeronsinicio integer,
    numeronsfim integer
);


--
-- Name: moeda; Type: TABLE; Schema: public; Owner: -
--

CREATE TABLE public.moeda (
    codigomoeda smallint NOT NULL,
    nomemoeda character varying(40) NOT NULL,
    tipocotacao smallint
);


--
-- Name: municipio; Type: TABLE; Schema: public; Owner: -
--

CREATE TABLE public.municipio (
    siglaestado character(2) NOT NULL,
    codigomunic smallint NOT NULL,
    nomemunic character varying(60) NOT NULL,
    codigomunicipio integer,
    codigorais integer,
    codigofederal integer,
    codigosecund integer,
    codigoestad integer,
    valorminissretido numeric(18,2),
    integrarnfseapiterc character(1) DEFAULT '0'::bpchar
);


--
-- Name: notaentrada; Type: TABLE; Schema: public; Owner: -
--

CREATE TABLE public.notaentrada (
    codigoescrit integer NOT NULL,
    codigonotaent integer NOT NULL,
    codigopessoafin integer NOT NULL
);


--
-- Name: notaentradactb; Type: TABLE; Schema: public; Owner: -
--

CREATE TABLE public.notaentradactb (
    codigoescrit integer NOT NULL,
    codigonotaentrada integer NOT NULL,
    dovrachavelctoctb integer NOT NULL
);


--
-- Name: notaentradaparcela; Type: TABLE; Schema: public; Owner: -
--

CREATE TABLE public.notaentradaparcela (
    codigoescrit integer NOT NULL,
    codigonotaent integer NOT NULL,
    codigonotaentparcela integer NOT NULL,
    situacaopgtoparc smallint NOT NULL
);


--
-- Name: notaentradaparcelabaixa; Type: TABLE; Schema: public; Owner: -
--

CREATE TABLE public.notaentradaparcelabaixa (
    codigoescrit integer NOT NULL,
    codigonotaent integer NOT NULL,
    codigonotaentparcela integer NOT NULL,
    codigonotaentparcelabaixa integer NOT NULL,
    databaixa date,
    valorbaixa numeric(18,2),
    valorjuros numeric(18,2),
    valormulta numeric(18,2),
    valordesconto numeric(18,2)
);


--
-- Name: notapromissoria; Type: TABLE; Schema: public; Owner: -
--

CREATE TABLE public.notapromissoria (
    codigoescrit integer NOT NULL,
    codigonotapromissoria integer NOT NULL,
    numeronotapromissoria character varying(20),
    codigopessoafin integer,
    valorpromissoria numeric(18,2),
    dataemissao date,
    datavencimento date
);


--
-- Name: numerorecibo; Type: TABLE; Schema: public; Owner: -
--

CREATE TABLE public.numerorecibo (
    codigoescrit smallint NOT NULL,
    codigocaixaconta smallint NOT NULL,
    despesareceita smallint NOT NULL,
    numerorecibo integer NOT NULL
);


--
-- Name: obraorcamentoctb; Type: TABLE; Schema: public; Owner: -
--

CREATE TABLE public.obraorcamentoctb (
    codigoescrit integer NOT NULL,
    codigoobraorcamento integer NOT NULL,
    dovrachavelctoctb integer NOT NULL
);


--
-- Name: opcaoapuracaoempresa; Type: TABLE; Schema: public; Owner: -
--

CREATE TABLE public.opcaoapuracaoempresa (
    codigoempresa smallint NOT NULL,
    dataopcao date NOT NULL,
    tipoapuracao smallint NOT NULL,
    regimeapuracao smallint
);


--
-- Name: opcaoipi; Type: TABLE; Schema: public; Owner: -
--

CREATE TABLE public.opcaoipi (
    codigoempresa smallint NOT NULL,
    dataopcao date NOT NULL
);


--
-- Name: opcaosistema; Type: TABLE; Schema: public; Owner: -
--

CREATE TABLE public.opcaosistema (
    codigoopcaosistema smallint NOT NULL,
    vencimentopiscofinscsll smallint DEFAULT 1,
    vencimentoirrf smallint,
    tipocontrolecaixa smallint,
    retencoesfin smallint
);


--
-- Name: pais; Type: TABLE; Schema: public; Owner: -
--

CREATE TABLE public.pais (
    codigopais smallint NOT NULL,
    nomepais character varying(60) NOT NULL
);


--
-- Name: permodulo; Type: TABLE; Schema: public; Owner: -
--

CREATE TABLE public.permodulo (
    codigomodulo smallint NOT NULL,
    codigoproduto smallint NOT NULL,
    nomemodulo character varying(40) NOT NULL,
    apelidomodulo character varying(20) NOT NULL,
    codigoservicoescrit smallint
);


--
-- Name: perproduto; Type: TABLE; Schema: public; Owner: -
--

CREATE TABLE public.perproduto (
    codigoproduto smallint NOT NULL,
    nomeproduto character varying(40) NOT NULL
);


--
-- Name: pessoa; Type: TABLE; Schema: public; Owner: -
--

CREATE TABLE public.pessoa (
    codigopessoa integer NOT NULL,
    nomepessoa character varying(100) NOT NULL,
    tipoinscr smallint,
    inscrfederal character varying(18),
    inscrestad character varying(25),
    inscrmunic character varying(20),
    inscrprod character varying(25),
    produtrural character(1) DEFAULT '0'::bpchar,
    tipofornecedor smallint,
    sequencia smallint DEFAULT 0,
    logradpessoa character varying(20),
    enderecopessoa character varying(100),
    numenderpessoa character varying(10),
    complenderpessoa character varying(50),
    bairroenderpessoa character varying(50),
    cependerpessoa character varying(9),
    siglaestado character(2),
    codigomunic smallint,
    dddfone character varying(4),
    numerofone character varying(15),
    email character varying(200),
    paginainternet character varying(100),
    aliqsimplesnacional numeric(18,2)
);


--
-- Name: pessoacontabanc; Type: TABLE; Schema: public; Owner: -
--

CREATE TABLE public.pessoacontabanc (
    codigopessoafin integer NOT NULL,
    codigocontabanc integer NOT NULL,
    codigopessoatitular integer,
    tipoconta smallint,
    codigoagenciabanc integer,
    nrcontabanc character varying(20),
    dgcontabanc character varying(10),
    dscontabanc character varying(30),
    dtabertura date,
    limite numeric(18,2),
    padrao smallint DEFAULT 0
);


--
-- Name: pessoacontato; Type: TABLE; Schema: public; Owner: -
--

CREATE TABLE public.pessoacontato (
    codigopessoafin integer NOT NULL,
    codigopessoacontato integer NOT NULL,
    tipocontato smallint,
    valor character varying(200),
    edoc character(1) DEFAULT '0'::bpchar,
    msn character(1) DEFAULT '0'::bpchar,
    dtcadastro date
);


--
-- Name: pessoaendereco; Type: TABLE; Schema: public; Owner: -
--

CREATE TABLE public.pessoaendereco (
    codigopessoafin integer NOT NULL,
    codigoendereco integer NOT NULL,
    nrendereco character varying(10),
    padrao character(1) DEFAULT '0'::bpchar NOT NULL
);


--
-- Name: pessoafinanceiro; Type: TABLE; Schema: public; Owner: -
--

CREATE TABLE public.pessoafinanceiro (
    codigopessoafin integer NOT NULL,
    codigoempresa smallint,
    codigoestab smallint,
    codigopessoa integer,
    nome character varying(100),
    apelido character varying(100),
    tipoinscfederal smallint DEFAULT 1,
    inscfederal character varying(18),
    dtcadastro date,
    sequencia smallint DEFAULT 0,
    inscrestad character varying(25),
    inscrmunic character varying(20),
    observacao character varying(200)
);


--
-- Name: pessoafincliente; Type: TABLE; Schema: public; Owner: -
--

CREATE TABLE public.pessoafincliente (
    codigopessoafin integer NOT NULL,
    paginainternetcliente character varying(100),
    datainicioativcliente date,
    produtrural character(1) NOT NULL,
    inscrprod character varying(25),
    inscrestad character varying(25),
    irrf character(1) NOT NULL,
    pis character(1) NOT NULL,
    considlimpis character(1),
    cofins character(1) NOT NULL,
    considlimcofins character(1),
    csll character(1) NOT NULL,
    considlimcsll character(1),
    inss character(1) NOT NULL,
    honorariobalanco character(1) NOT NULL,
    codigocaixaconta smallint NOT NULL,
    diavcto smallint,
    vencimentofixovar smallint NOT NULL,
    vctosabdomfer smallint NOT NULL,
    localprestacaoservico character(1),
    situacaocliente character(1),
    codigocategempresacliente integer
);


--
-- Name: pessoafinclientecusto; Type: TABLE; Schema: public; Owner: -
--

CREATE TABLE public.pessoafinclientecusto (
    codigocliente integer NOT NULL,
    codigoservicoescrit smallint NOT NULL,
    codigocentrocusto bigint NOT NULL,
    percentualcc numeric(18,2) NOT NULL
);


--
-- Name: pessoafinclientesegmento; Type: TABLE; Schema: public; Owner: -
--

CREATE TABLE public.pessoafinclientesegmento (
    codigopessoafin integer NOT NULL,
    datainiciosegmento date NOT NULL,
    codigosegmento integer NOT NULL,
    observacaosegmento character varying(100)
);


--
-- Name: planoespec; Type: TABLE; Schema: public; Owner: -
--

CREATE TABLE public.planoespec (
    codigoempresa smallint DEFAULT 0 NOT NULL,
    contactb bigint NOT NULL,
    tipoconta smallint NOT NULL,
    classifconta character varying(60),
    descrconta character varying(100) NOT NULL,
    natursaldo smallint,
    codigocontapai bigint,
    codigopessoa integer,
    tipopessoa character(1)
);


--
-- Name: produto; Type: TABLE; Schema: public; Owner: -
--

CREATE TABLE public.produto (
    codigoempresa smallint NOT NULL,
    codigoproduto integer NOT NULL,
    referenproduto character varying(100),
    codigogrupoproduto integer,
    descrproduto character varying(100),
    unidademedida character varying(6),
    dataatualizacao timestamp without time zone,
    codigousuario smallint,
    dnf character(1),
    dacon character(1),
    tipocredito character varying(10),
    tipodebito character varying(10),
    cstentrada character varying(3),
    cstsaida character varying(3),
    cstcofinsentrada character varying(3),
    cstcofinssaida character varying(3),
    tipocreditocofins character varying(10),
    tipodebitocofins character varying(10),
    indicadortipo character(1),
    daconaliqpisent numeric(18,4),
    daconaliqpissai numeric(18,4),
    daconaliqcofinsent numeric(18,4),
    daconaliqcofinssai numeric(18,4)
);


--
-- Name: protocoloitem; Type: TABLE; Schema: public; Owner: -
--

CREATE TABLE public.protocoloitem (
    codigoprotocolo bigint NOT NULL,
    seqitempro smallint NOT NULL,
    cancelado smallint DEFAULT 0 NOT NULL
);


--
-- Name: recibo; Type: TABLE; Schema: public; Owner: -
--

CREATE TABLE public.recibo (
    codigoescrit integer NOT NULL,
    codigorecibo integer NOT NULL,
    codigoimovel integer NOT NULL,
    dtlancamento date,
    dtvencimento date NOT NULL,
    vlraluguel numeric(18,2) NOT NULL,
    vlrmulta numeric(18,2)
);


--
-- Name: reciboevento; Type: TABLE; Schema: public; Owner: -
--

CREATE TABLE public.reciboevento (
    codigoescrit integer NOT NULL,
    codigorecibo integer NOT NULL,
    seqevento integer NOT NULL,
    codigopessoafin integer NOT NULL,
    tipopessoa smallint NOT NULL
);


--
-- Name: recibotitulos; Type: TABLE; Schema: public; Owner: -
--

CREATE TABLE public.recibotitulos (
    codigoescrit integer NOT NULL,
    codigorecibo integer NOT NULL,
    codigoimovel integer NOT NULL,
    codigopessoafin integer NOT NULL,
    codigotitulo integer NOT NULL
);


--
-- Name: schema_referencias; Type: TABLE; Schema: public; Owner: -
--

CREATE TABLE public.schema_referencias (
    assinatura character varying(64) NOT NULL,
    verificado timestamp without time zone
);


--
-- Name: schema_versao; Type: TABLE; Schema: public; Owner: -
--

CREATE TABLE public.schema_versao (
    biblioteca character varying(60) NOT NULL,
    arquivo character varying(200) NOT NULL,
    aplicado timestamp without time zone
);


--
-- Name: servicocontrato; Type: TABLE; Schema: public; Owner: -
--

CREATE TABLE public.servicocontrato (
    codigoescrit integer NOT NULL,
    codigocliente integer NOT NULL,
    irrf character(1) NOT NULL,
    pis character(1) NOT NULL,
    considlimpis character(1),
    cofins character(1) NOT NULL,
    considlimcofins character(1),
    csll character(1) NOT NULL,
    considlimcsll character(1),
    inss character(1) NOT NULL,
    honorariobalanco character(1) NOT NULL,
    codigocaixaconta smallint NOT NULL,
    diavcto smallint DEFAULT 1,
    vencimentofixovar smallint NOT NULL,
    vctosabdomfer smallint NOT NULL,
    cfps character varying(15),
    localprestacaoservico character(1),
    databaixacliente date,
    observbaixacliente character varying(50),
    detalhcontrato character varying(32000),
    observcontrato character varying(50),
    entegov smallint DEFAULT 0
);


--
-- Name: servicocontratocusto; Type: TABLE; Schema: public; Owner: -
--

CREATE TABLE public.servicocontratocusto (
    codigoescrit smallint NOT NULL,
    codigocliente integer NOT NULL,
    codigoservicoescrit smallint NOT NULL,
    codigocentrocusto bigint NOT NULL,
    percentualcc numeric(18,2) NOT NULL
);


--
-- Name: servicocontratodoc; Type: TABLE; Schema: public; Owner: -
--

CREATE TABLE public.servicocontratodoc (
    codigoescrit smallint NOT NULL,
    codigocliente integer NOT NULL,
    seqdoc smallint NOT NULL,
    nomearquivoblob character varying(200) NOT NULL,
    fotogrande bytea NOT NULL,
    comentario character varying(250)
);


--
-- Name: servicocontratoexcecaoinss; Type: TABLE; Schema: public; Owner: -
--

CREATE TABLE public.servicocontratoexcecaoinss (
    codigoescrit smallint NOT NULL,
    codigocliente integer NOT NULL,
    codigoexcecaoinss smallint NOT NULL
);


--
-- Name: servicocontratoexcecaoirrf; Type: TABLE; Schema: public; Owner: -
--

CREATE TABLE public.servicocontratoexcecaoirrf (
    codigoescrit smallint NOT NULL,
    codigocliente integer NOT NULL,
    codigoexcecaoirrf smallint NOT NULL
);


--
-- Name: servicocontratoexcecaoiss; Type: TABLE; Schema: public; Owner: -
--

CREATE TABLE public.servicocontratoexcecaoiss (
    codigoescrit smallint NOT NULL,
    codigocliente integer NOT NULL,
    codigoexcecaoiss smallint NOT NULL
);


--
-- Name: servicocontratoexcecaonbs; Type: TABLE; Schema: public; Owner: -
--

CREATE TABLE public.servicocontratoexcecaonbs (
    codigoescrit integer NOT NULL,
    codigocliente integer NOT NULL,
    codigoexcecaonbs smallint NOT NULL
);


--
-- Name: servicodiferenciado; Type: TABLE; Schema: public; Owner: -
--

CREATE TABLE public.servicodiferenciado (
    codigocliente integer NOT NULL,
    codigoservicoescrit smallint NOT NULL,
    valorservicodiferen numeric(18,6) DEFAULT 0 NOT NULL,
    valoranteriordiferen numeric(18,6) DEFAULT 0
);


--
-- Name: servicoescrit; Type: TABLE; Schema: public; Owner: -
--

CREATE TABLE public.servicoescrit (
    codigoservicoescrit smallint NOT NULL,
    descrservicoescrit character varying(50) NOT NULL,
    compldescrservicoescrit character varying(50),
    unidservicoescrit character varying(4),
    valorservicoescrit numeric(18,2) NOT NULL,
    tiposervico smallint DEFAULT 1 NOT NULL,
    irrf character(1) DEFAULT '1'::bpchar NOT NULL,
    pis character(1) NOT NULL,
    cofins character(1) NOT NULL,
    csll character(1) NOT NULL,
    iss character(1) DEFAULT '1'::bpchar NOT NULL,
    inss character(1) DEFAULT '1'::bpchar NOT NULL,
    honorariosalario character(1) NOT NULL,
    codigocaixaplano integer,
    codigomunicipal character varying(15),
    indoperacao integer,
    codigonbs character varying(12),
    codigocst character varying(3),
    codigoclasstrib character varying(6),
    codigoativfederal character varying(9),
    codigoservicoescritagrup smallint,
    formaqtdade smallint NOT NULL,
    integracaofiscal character(1),
    valorantservicoescrit numeric(18,2),
    usaleitransparencia character(1),
    codigoleitransp integer,
    aliquotaleitransp numeric(18,2),
    codigoservicoibpt integer
);


--
-- Name: servicoescritctb; Type: TABLE; Schema: public; Owner: -
--

CREATE TABLE public.servicoescritctb (
    codigoescrit smallint NOT NULL,
    codigoservicoescrit smallint NOT NULL,
    codigotabctbfinvista smallint NOT NULL,
    codigotabctbfinprazo smallint NOT NULL
);


--
-- Name: servicofixo; Type: TABLE; Schema: public; Owner: -
--

CREATE TABLE public.servicofixo (
    codigoescrit integer NOT NULL,
    codigocliente integer NOT NULL,
    codigoservicoescrit smallint NOT NULL,
    competinicialvalid date NOT NULL,
    competfinalvalid date,
    competultimoreajuste date,
    competanteriorultimoreajuste date,
    codigomoeda smallint,
    valorservicofixo numeric(18,6) NOT NULL,
    valoranteriorservico numeric(18,6) DEFAULT 0 NOT NULL,
    temporeajuste smallint NOT NULL,
    periodoservicofixo character varying(27),
    compldescr character varying(50),
    observacaoservicofixo character varying(200),
    codigousuario smallint,
    datahoralcto timestamp without time zone,
    podeduplicarsn character(1) DEFAULT '1'::bpchar NOT NULL,
    origemdado smallint NOT NULL
);


--
-- Name: servicofixofaturado; Type: TABLE; Schema: public; Owner: -
--

CREATE TABLE public.servicofixofaturado (
    codigoescrit smallint NOT NULL,
    codigopessoafin integer NOT NULL,
    codigoservicoescrit smallint NOT NULL,
    competencia date NOT NULL
);


--
-- Name: servicofixoreajuste; Type: TABLE; Schema: public; Owner: -
--

CREATE TABLE public.servicofixoreajuste (
    codigoescrit integer NOT NULL,
    codigocliente integer NOT NULL,
    codigoservicoescrit smallint NOT NULL,
    competinicialvalid date NOT NULL,
    seq smallint NOT NULL,
    datareajuste date,
    valorservicofixo numeric(18,6),
    competultimoreajuste date,
    valoranteriorservico numeric(18,6),
    competanteriorultimoreajuste date
);


--
-- Name: serviconota; Type: TABLE; Schema: public; Owner: -
--

CREATE TABLE public.serviconota (
    codigoescrit smallint NOT NULL,
    seriens character varying(4) NOT NULL,
    numerons integer NOT NULL,
    codigocliente integer NOT NULL,
    dataemissaons date NOT NULL,
    databasens date NOT NULL,
    vistaprazo smallint DEFAULT 1 NOT NULL,
    codigocaixaconta smallint,
    valorbruto numeric(18,2) NOT NULL,
    valorservico numeric(18,2) NOT NULL,
    valorbonif numeric(18,2) NOT NULL,
    valorliquido numeric(18,2) NOT NULL,
    canceladans character(1) DEFAULT '0'::bpchar NOT NULL,
    impressans character(1) DEFAULT '0'::bpchar NOT NULL,
    observnota character varying(800),
    periodonota character varying(20),
    baseirrf numeric(18,2) NOT NULL,
    basecsll numeric(18,2) NOT NULL,
    basepis numeric(18,2) NOT NULL,
    basecofins numeric(18,2) NOT NULL,
    baseiss numeric(18,2) NOT NULL,
    baseinss numeric(18,2) NOT NULL,
    baseissretido numeric(18,2) NOT NULL,
    baseibsuf numeric(18,2) DEFAULT 0,
    baseibsmun numeric(18,2) DEFAULT 0,
    basecbs numeric(18,2) DEFAULT 0,
    valorirrf numeric(18,2) NOT NULL,
    valorcsll numeric(18,2) NOT NULL,
    valorpis numeric(18,2) NOT NULL,
    valorcofins numeric(18,2) NOT NULL,
    valoriss numeric(18,2) NOT NULL,
    valorinss numeric(18,2) NOT NULL,
    valorissretido numeric(18,2) NOT NULL,
    valoribsuf numeric(18,2) DEFAULT 0 NOT NULL,
    valoribsmun numeric(18,2) DEFAULT 0 NOT NULL,
    valorcbs numeric(18,2) DEFAULT 0 NOT NULL,
    codigousuario smallint NOT NULL,
    datahoralcto timestamp without time zone NOT NULL,
    origemdado smallint NOT NULL,
    aliqirrf numeric(18,2) NOT NULL,
    aliqcsll numeric(18,2) NOT NULL,
    aliqpis numeric(18,2) NOT NULL,
    aliqcofins numeric(18,2) NOT NULL,
    aliqiss numeric(18,4) NOT NULL,
    aliqinss numeric(18,2) NOT NULL,
    aliqissretido numeric(18,4) DEFAULT 0 NOT NULL,
    aliqibsuf numeric(18,2) DEFAULT 0 NOT NULL,
    aliqibsmun numeric(18,2) DEFAULT 0 NOT NULL,
    aliqcbs numeric(18,2) DEFAULT 0 NOT NULL,
    codigoprotocolo bigint,
    seqitempro smallint
);


--
-- Name: serviconotacomplem; Type: TABLE; Schema: public; Owner: -
--

CREATE TABLE public.serviconotacomplem (
    codigoescrit integer NOT NULL,
    seriens character varying(4) NOT NULL,
    numerons integer NOT NULL,
    siglaestadolocalprest character(2),
    codigomuniclocalprest smallint,
    siglaestadolocaltrib character(2),
    codigomuniclocaltrib smallint,
    siglaestadolocalincid character varying(2),
    codigomuniclocalincid smallint,
    situacaotributariaipm character varying(2),
    naturezaoperacao smallint,
    regimeespecialtributacao smallint,
    optantesimplesnacional character(1),
    incentivadorcultural character(1),
    rpssubstituido character(1) DEFAULT '0'::bpchar NOT NULL,
    numerorpssubstituido bigint,
    serierpssubstituido character varying(255),
    tiporpssubstituido smallint,
    codigocnaeservico integer,
    dataprestacaoservico date,
    codigotribmunicservico character varying(20),
    cst character varying(3),
    classtrib character varying(6),
    numeroprocesso character varying(30),
    intermservico character(1) DEFAULT '0'::bpchar NOT NULL,
    tipoinscrintermediario smallint DEFAULT 0 NOT NULL,
    documentointermservico character varying(18),
    razaosocialintermservico character varying(120),
    inscricaomunicintermservico character varying(20),
    construcaocivil character(1) DEFAULT '0'::bpchar NOT NULL,
    codigoobracontrucaocivil character varying(20),
    artcontrucaocivil character varying(20),
    nfsestatus character(1),
    nfsecodigoverif character varying(50),
    nfsedataemissao timestamp without time zone,
    nfsenumero character varying(15),
    nfsecancelamentodata timestamp without time zone,
    nfsecodigoverifcancel character varying(255)
);


--
-- Name: serviconotactb; Type: TABLE; Schema: public; Owner: -
--

CREATE TABLE public.serviconotactb (
    codigoescrit smallint NOT NULL,
    seriens character varying(4) NOT NULL,
    numerons integer NOT NULL,
    dovrachavelctoctb integer NOT NULL
);


--
-- Name: serviconotaimposto; Type: TABLE; Schema: public; Owner: -
--

CREATE TABLE public.serviconotaimposto (
    codigoescrit smallint NOT NULL,
    seriens character varying(4) NOT NULL,
    numerons integer NOT NULL,
    seqnotaimposto smallint NOT NULL,
    tipoimposto smallint NOT NULL,
    codigoimposto integer NOT NULL,
    variacaoimposto smallint NOT NULL,
    valorbruto numeric(18,2) NOT NULL,
    valorservico numeric(18,2) NOT NULL,
    valorbonif numeric(18,2) NOT NULL,
    baseimposto numeric(18,2) NOT NULL,
    valorimposto numeric(18,2) NOT NULL,
    aliqimposto numeric(18,4) NOT NULL
);


--
-- Name: serviconotaitem; Type: TABLE; Schema: public; Owner: -
--

CREATE TABLE public.serviconotaitem (
    codigoescrit integer NOT NULL,
    seriens character varying(4) NOT NULL,
    numerons integer NOT NULL,
    seqservnotaitem smallint NOT NULL,
    codigoservicoescrit smallint NOT NULL,
    obsservnotaitem character varying(600),
    qtdadeservnotaitem numeric(18,2) NOT NULL,
    valorunitservnotaitem numeric(18,2) NOT NULL,
    valortotalservnotaitem numeric(18,2) NOT NULL,
    sitantecipacao smallint,
    codigomunicipal character varying(15),
    codigoativfederal character varying(9),
    observleitransp character varying(600)
);


--
-- Name: servicovariavel; Type: TABLE; Schema: public; Owner: -
--

CREATE TABLE public.servicovariavel (
    codigoescrit smallint NOT NULL,
    codigocliente integer NOT NULL,
    codigoservicoescrit smallint NOT NULL,
    dataservvar date NOT NULL,
    seqservvar smallint NOT NULL,
    seriens character varying(4),
    numerons integer,
    seqservnotaitem smallint,
    qtdadeservvar numeric(18,2) NOT NULL,
    valorunitservvar numeric(18,2) NOT NULL,
    valortotalservvar numeric(18,2) NOT NULL,
    observservvar character varying(50),
    sitantecipacao smallint,
    seqlcto integer,
    codigousuario smallint NOT NULL,
    datahoralcto timestamp without time zone NOT NULL,
    origemdado smallint NOT NULL,
    chavepgtoantecip character varying(16),
    chaveorigem character varying(20),
    valoranteriorunitservvar numeric(18,2),
    sequenciacaixa integer
);


--
-- Name: snbaseimpdet; Type: TABLE; Schema: public; Owner: -
--

CREATE TABLE public.snbaseimpdet (
    id integer NOT NULL,
    codigoescrit smallint NOT NULL,
    seriens character varying(4) NOT NULL,
    numerons integer NOT NULL,
    seriensdet character varying(4) NOT NULL,
    numeronsdet integer NOT NULL,
    tipoimposto smallint NOT NULL
);


--
-- Name: tabelactb; Type: TABLE; Schema: public; Owner: -
--

CREATE TABLE public.tabelactb (
    codigotabelactb integer NOT NULL,
    descrtabelactb character varying(50) NOT NULL,
    codigomodulo smallint NOT NULL
);


--
-- Name: tabelactbfin; Type: TABLE; Schema: public; Owner: -
--

CREATE TABLE public.tabelactbfin (
    codigoescrit smallint NOT NULL,
    codigotabctbfin smallint NOT NULL,
    descrtabctbfin character varying(50) NOT NULL,
    codigohistctb smallint NOT NULL,
    complhistctb character varying(100),
    contactb bigint NOT NULL
);


--
-- Name: tabelactbfincaixaconta; Type: TABLE; Schema: public; Owner: -
--

CREATE TABLE public.tabelactbfincaixaconta (
    codigoescrit smallint NOT NULL,
    codigocaixaconta smallint NOT NULL,
    codigotabctbfindeb smallint NOT NULL,
    codigotabctbfincred smallint NOT NULL
);


--
-- Name: tabelactbfincaixaplano; Type: TABLE; Schema: public; Owner: -
--

CREATE TABLE public.tabelactbfincaixaplano (
    codigoescrit smallint NOT NULL,
    codigotabctbfin smallint NOT NULL,
    codigocaixaplano integer NOT NULL
);


--
-- Name: tabelactbregra; Type: TABLE; Schema: public; Owner: -
--

CREATE TABLE public.tabelactbregra (
    codigotabelactb integer NOT NULL,
    codigoregra smallint NOT NULL,
    origemcontactb smallint NOT NULL,
    naturezaregra smallint NOT NULL,
    codigoempresa smallint,
    contactb bigint,
    codigohistorico smallint NOT NULL,
    complementohist character varying(100),
    regravalor character varying(100) NOT NULL,
    codigousuario smallint,
    datahoraalteracao timestamp without time zone
);


--
-- Name: tipologradouro; Type: TABLE; Schema: public; Owner: -
--

CREATE TABLE public.tipologradouro (
    codigotipolograd smallint NOT NULL,
    descrtipolograd character varying(30) NOT NULL
);


--
-- Name: titulos; Type: TABLE; Schema: public; Owner: -
--

CREATE TABLE public.titulos (
    codigoescrit integer NOT NULL,
    codigotitulo integer NOT NULL,
    codigopessoafin integer NOT NULL,
    operacao smallint NOT NULL,
    situacao smallint NOT NULL,
    datareferencia date,
    dtvencto date NOT NULL,
    vlr numeric(18,2) NOT NULL
);


--
-- Name: titulosbaixa; Type: TABLE; Schema: public; Owner: -
--

CREATE TABLE public.titulosbaixa (
    codigoescrit integer NOT NULL,
    codigotitulo integer NOT NULL,
    codigotitulobaixa integer NOT NULL,
    dtpagamento date,
    vlrnominal numeric(18,2),
    vlrbonificado numeric(18,2),
    vlrdesconto numeric(18,2),
    vlrmulta numeric(18,2),
    vlrjuros numeric(18,2),
    vlrtarifas numeric(18,2),
    vlrpago numeric(18,2)
);


--
-- Name: travaexecucao; Type: TABLE; Schema: public; Owner: -
--

CREATE TABLE public.travaexecucao (
    chave bigint NOT NULL,
    processo integer NOT NULL,
    desktop character varying(100),
    nomeusuario character varying(100),
    desde timestamp without time zone
);


--
-- Name: usuario; Type: TABLE; Schema: public; Owner: -
--

CREATE TABLE public.usuario (
    codigousuario smallint NOT NULL,
    nomeusuario character varying(50) NOT NULL
);


--
-- Name: vendacomissaopagar; Type: TABLE; Schema: public; Owner: -
--

CREATE TABLE public.vendacomissaopagar (
    codigoescrit integer NOT NULL,
    codigovenda integer NOT NULL,
    codigocomissaopag smallint NOT NULL,
    codigopessoafin integer NOT NULL,
    situacaodoc smallint NOT NULL
);


--
-- Name: vendacomissaopagarbaixa; Type: TABLE; Schema: public; Owner: -
--

CREATE TABLE public.vendacomissaopagarbaixa (
    codigoescrit integer NOT NULL,
    codigovenda integer NOT NULL,
    codigocomissaopag smallint NOT NULL,
    codigobaixa smallint NOT NULL,
    databaixa date,
    valorbaixa numeric(18,2),
    valorjuro numeric(18,2),
    valormulta numeric(18,2),
    valordesconto numeric(18,2)
);


--
-- Name: vendacomissaoreceber; Type: TABLE; Schema: public; Owner: -
--

CREATE TABLE public.vendacomissaoreceber (
    codigoescrit integer NOT NULL,
    codigovenda integer NOT NULL,
    codigocomissaorec smallint NOT NULL,
    situacaodoc smallint NOT NULL,
    dataemissao date,
    datavencimento date NOT NULL,
    valor numeric(18,2) NOT NULL,
    codigoboleto integer
);


--
-- Name: vendacomissaoreceberbaixa; Type: TABLE; Schema: public; Owner: -
--

CREATE TABLE public.vendacomissaoreceberbaixa (
    codigoescrit integer NOT NULL,
    codigovenda integer NOT NULL,
    codigocomissaorec smallint NOT NULL,
    codigobaixa smallint NOT NULL,
    databaixa date,
    valorbaixa numeric(18,2),
    valorjuro numeric(18,2),
    valormulta numeric(18,2),
    valordesconto numeric(18,2)
);


--
-- Name: vendacomissaorecebercab; Type: TABLE; Schema: public; Owner: -
--

CREATE TABLE public.vendacomissaorecebercab (
    codigoescrit integer NOT NULL,
    codigovenda integer NOT NULL,
    codigopessoafin integer NOT NULL,
    qtdparcela smallint,
    documento character varying(20)
);


--
-- Name: vendactb; Type: TABLE; Schema: public; Owner: -
--

CREATE TABLE public.vendactb (
    codigoescrit integer NOT NULL,
    codigovenda integer NOT NULL,
    dovrachavelctoctb integer NOT NULL
);


--
-- Name: vendaimovel; Type: TABLE; Schema: public; Owner: -
--

CREATE TABLE public.vendaimovel (
    codigoescrit integer NOT NULL,
    codigovenda integer NOT NULL,
    codigoimovel integer NOT NULL
);


--
-- Name: vendaparcelareceber; Type: TABLE; Schema: public; Owner: -
--

CREATE TABLE public.vendaparcelareceber (
    codigoescrit integer NOT NULL,
    codigovenda integer NOT NULL,
    codigoparcela integer NOT NULL,
    situacao smallint NOT NULL
);


--
-- Name: vendaparcelareceberbaixa; Type: TABLE; Schema: public; Owner: -
--

CREATE TABLE public.vendaparcelareceberbaixa (
    codigoescrit integer NOT NULL,
    codigovenda integer NOT NULL,
    codigoparcela integer NOT NULL,
    codigobaixa integer NOT NULL,
    databaixa date,
    valorbaixa numeric(18,2),
    valorjuro numeric(18,2),
    valormulta numeric(18,2),
    valordesconto numeric(18,2),
    valoracrescimocontratual numeric(18,2)
);


--
-- Name: vendaparcelarecebercab; Type: TABLE; Schema: public; Owner: -
--

CREATE TABLE public.vendaparcelarecebercab (
    codigoescrit integer NOT NULL,
    codigovenda integer NOT NULL,
    codigopessoafin integer NOT NULL
);


--
-- Name: vendaparcelarepasse; Type: TABLE; Schema: public; Owner: -
--

CREATE TABLE public.vendaparcelarepasse (
    codigoescrit integer NOT NULL,
    codigovenda integer NOT NULL,
    codigoparcela integer NOT NULL,
    codigopessoafin integer NOT NULL,
    situacaodoc smallint NOT NULL
);


--
-- Name: vendaparcelarepassebaixa; Type: TABLE; Schema: public; Owner: -
--

CREATE TABLE public.vendaparcelarepassebaixa (
    codigoescrit integer NOT NULL,
    codigovenda integer NOT NULL,
    codigoparcela integer NOT NULL,
    codigopessoafin integer NOT NULL,
    codigobaixa integer NOT NULL,
    databaixa date,
    valorbaixa numeric(18,2),
    valorjuro numeric(18,2),
    valormulta numeric(18,2),
    valordesconto numeric(18,2)
);


--
-- Name: vendereco; Type: VIEW; Schema: public; Owner: -
--

CREATE VIEW public.vendereco AS
 SELECT endereco.codigoendereco,
    endereco.dstipologradoro,
    endereco.nomelogradoro,
    endereco.nomebairro,
    endereco.cep,
    endereco.complemento,
    endereco.siglaestado,
    endereco.codigomunicipio
   FROM public.endereco;


--
-- Name: versao; Type: TABLE; Schema: public; Owner: -
--

CREATE TABLE public.versao (
    chave character varying(10) NOT NULL,
    dado character varying(100)
);


--
-- Data for Name: agencia; Type: TABLE DATA; Schema: public; Owner: -
--

INSERT INTO public.agencia (codigoagenciabanc, codigobanco, numeroagencia, digitoagencia, nomeagencia) VALUES (1, 748, 123, '45', NULL);


--
-- Data for Name: apontamento; Type: TABLE DATA; Schema: public; Owner: -
--



--
-- Data for Name: banco; Type: TABLE DATA; Schema: public; Owner: -
--

INSERT INTO public.banco (codigobanco, nomebanco, postobeneficiario) VALUES (3, 'BANCO DA AMAZONIA S.A.', '0');
INSERT INTO public.banco (codigobanco, nomebanco, postobeneficiario) VALUES (4, 'Banco do Nordeste do Brasil S.A.', '0');
INSERT INTO public.banco (codigobanco, nomebanco, postobeneficiario) VALUES (7, 'BANCO NACIONAL DE DESENVOLVIMENTO ECONOMICO E SOCIAL', '0');
INSERT INTO public.banco (codigobanco, nomebanco, postobeneficiario) VALUES (10, 'CREDICOAMO CREDITO RURAL COOPERATIVA', '0');
INSERT INTO public.banco (codigobanco, nomebanco, postobeneficiario) VALUES (11, 'UBS (BRASIL) CORRETORA DE VALORES S.A.', '0');
INSERT INTO public.banco (codigobanco, nomebanco, postobeneficiario) VALUES (12, 'Banco Inbursa S.A.', '0');
INSERT INTO public.banco (codigobanco, nomebanco, postobeneficiario) VALUES (14, 'STATE STREET BRASIL S.A. - BANCO COMERCIAL', '0');
INSERT INTO public.banco (codigobanco, nomebanco, postobeneficiario) VALUES (15, 'UBS BB CORRETORA DE CÂMBIO, TÍTULOS E VALORES MOBILIÁRIOS S.', '0');
INSERT INTO public.banco (codigobanco, nomebanco, postobeneficiario) VALUES (16, 'COOPERATIVA DE CRÉDITO MÚTUO DOS DESPACHANTES DE TRÂNSITO DE', '0');
INSERT INTO public.banco (codigobanco, nomebanco, postobeneficiario) VALUES (17, 'BNY Mellon Banco S.A.', '0');
INSERT INTO public.banco (codigobanco, nomebanco, postobeneficiario) VALUES (18, 'Banco Tricury S.A.', '0');
INSERT INTO public.banco (codigobanco, nomebanco, postobeneficiario) VALUES (21, 'BANESTES S.A. BANCO DO ESTADO DO ESPIRITO SANTO', '0');
INSERT INTO public.banco (codigobanco, nomebanco, postobeneficiario) VALUES (24, 'Banco Bandepe S.A.', '0');
INSERT INTO public.banco (codigobanco, nomebanco, postobeneficiario) VALUES (25, 'Banco Alfa S.A.', '0');
INSERT INTO public.banco (codigobanco, nomebanco, postobeneficiario) VALUES (29, 'Banco Itaú Consignado S.A.', '0');
INSERT INTO public.banco (codigobanco, nomebanco, postobeneficiario) VALUES (33, 'BANCO SANTANDER (BRASIL) S.A.', '0');
INSERT INTO public.banco (codigobanco, nomebanco, postobeneficiario) VALUES (36, 'Banco Bradesco BBI S.A.', '0');
INSERT INTO public.banco (codigobanco, nomebanco, postobeneficiario) VALUES (37, 'Banco do Estado do Pará S.A.', '0');
INSERT INTO public.banco (codigobanco, nomebanco, postobeneficiario) VALUES (40, 'Banco Cargill S.A.', '0');
INSERT INTO public.banco (codigobanco, nomebanco, postobeneficiario) VALUES (41, 'Banco do Estado do Rio Grande do Sul S.A.', '0');
INSERT INTO public.banco (codigobanco, nomebanco, postobeneficiario) VALUES (47, 'Banco do Estado de Sergipe S.A.', '0');
INSERT INTO public.banco (codigobanco, nomebanco, postobeneficiario) VALUES (60, 'Confidence Corretora de Câmbio S.A.', '0');
INSERT INTO public.banco (codigobanco, nomebanco, postobeneficiario) VALUES (63, 'Banco Bradescard S.A.', '0');
INSERT INTO public.banco (codigobanco, nomebanco, postobeneficiario) VALUES (64, 'GOLDMAN SACHS DO BRASIL BANCO MULTIPLO S.A.', '0');
INSERT INTO public.banco (codigobanco, nomebanco, postobeneficiario) VALUES (65, 'Banco AndBank (Brasil) S.A.', '0');
INSERT INTO public.banco (codigobanco, nomebanco, postobeneficiario) VALUES (66, 'BANCO MORGAN STANLEY S.A.', '0');
INSERT INTO public.banco (codigobanco, nomebanco, postobeneficiario) VALUES (69, 'Banco Crefisa S.A.', '0');
INSERT INTO public.banco (codigobanco, nomebanco, postobeneficiario) VALUES (70, 'BRB - BANCO DE BRASILIA S.A.', '0');
INSERT INTO public.banco (codigobanco, nomebanco, postobeneficiario) VALUES (74, 'Banco J. Safra S.A.', '0');
INSERT INTO public.banco (codigobanco, nomebanco, postobeneficiario) VALUES (75, 'BANCO ABN AMRO CLEARING S.A.', '0');
INSERT INTO public.banco (codigobanco, nomebanco, postobeneficiario) VALUES (76, 'Banco KDB do Brasil S.A.', '0');
INSERT INTO public.banco (codigobanco, nomebanco, postobeneficiario) VALUES (77, 'Banco Inter S.A.', '0');
INSERT INTO public.banco (codigobanco, nomebanco, postobeneficiario) VALUES (78, 'Haitong Banco de Investimento do Brasil S.A.', '0');
INSERT INTO public.banco (codigobanco, nomebanco, postobeneficiario) VALUES (79, 'PICPAY BANK - BANCO MÚLTIPLO S.A', '0');
INSERT INTO public.banco (codigobanco, nomebanco, postobeneficiario) VALUES (80, 'BT CORRETORA DE CÂMBIO LTDA.', '0');
INSERT INTO public.banco (codigobanco, nomebanco, postobeneficiario) VALUES (81, 'BancoSeguro S.A.', '0');
INSERT INTO public.banco (codigobanco, nomebanco, postobeneficiario) VALUES (82, 'BANCO TOPÁZIO S.A.', '0');
INSERT INTO public.banco (codigobanco, nomebanco, postobeneficiario) VALUES (83, 'Banco da China Brasil S.A.', '0');
INSERT INTO public.banco (codigobanco, nomebanco, postobeneficiario) VALUES (84, 'SISPRIME DO BRASIL - COOPERATIVA DE CRÉDITO', '0');
INSERT INTO public.banco (codigobanco, nomebanco, postobeneficiario) VALUES (85, 'Cooperativa Central de Crédito - Ailos', '0');
INSERT INTO public.banco (codigobanco, nomebanco, postobeneficiario) VALUES (88, 'BANCO RANDON S.A.', '0');
INSERT INTO public.banco (codigobanco, nomebanco, postobeneficiario) VALUES (89, 'CREDISAN COOPERATIVA DE CRÉDITO', '0');
INSERT INTO public.banco (codigobanco, nomebanco, postobeneficiario) VALUES (93, 'PÓLOCRED   SOCIEDADE DE CRÉDITO AO MICROEMPREENDEDOR E À EMP', '0');
INSERT INTO public.banco (codigobanco, nomebanco, postobeneficiario) VALUES (94, 'Banco Finaxis S.A.', '0');
INSERT INTO public.banco (codigobanco, nomebanco, postobeneficiario) VALUES (95, 'BANCO TRAVELEX S.A.', '0');
INSERT INTO public.banco (codigobanco, nomebanco, postobeneficiario) VALUES (96, 'Banco B3 S.A.', '0');
INSERT INTO public.banco (codigobanco, nomebanco, postobeneficiario) VALUES (97, 'Credisis - Central de Cooperativas de Crédito Ltda.', '0');
INSERT INTO public.banco (codigobanco, nomebanco, postobeneficiario) VALUES (98, 'Credialiança Cooperativa de Crédito Rural', '0');
INSERT INTO public.banco (codigobanco, nomebanco, postobeneficiario) VALUES (99, 'UNIPRIME CENTRAL NACIONAL - CENTRAL NACIONAL DE COOPERATIVA', '0');
INSERT INTO public.banco (codigobanco, nomebanco, postobeneficiario) VALUES (100, 'Planner Corretora de Valores S.A.', '0');
INSERT INTO public.banco (codigobanco, nomebanco, postobeneficiario) VALUES (101, 'RENASCENCA DISTRIBUIDORA DE TÍTULOS E VALORES MOBILIÁRIOS LT', '0');
INSERT INTO public.banco (codigobanco, nomebanco, postobeneficiario) VALUES (102, 'XP INVESTIMENTOS CORRETORA DE CÂMBIO,TÍTULOS E VALORES MOBIL', '0');
INSERT INTO public.banco (codigobanco, nomebanco, postobeneficiario) VALUES (104, 'CAIXA ECONOMICA FEDERAL', '0');
INSERT INTO public.banco (codigobanco, nomebanco, postobeneficiario) VALUES (105, 'Lecca Crédito, Financiamento e Investimento S/A', '0');
INSERT INTO public.banco (codigobanco, nomebanco, postobeneficiario) VALUES (107, 'Banco Bocom BBM S.A.', '0');
INSERT INTO public.banco (codigobanco, nomebanco, postobeneficiario) VALUES (111, 'OLIVEIRA TRUST DISTRIBUIDORA DE TÍTULOS E VALORES MOBILIARIO', '0');
INSERT INTO public.banco (codigobanco, nomebanco, postobeneficiario) VALUES (113, 'NEON CORRETORA DE TÍTULOS E VALORES MOBILIÁRIOS S.A.', '0');
INSERT INTO public.banco (codigobanco, nomebanco, postobeneficiario) VALUES (117, 'ADVANCED CORRETORA DE CÂMBIO LTDA', '0');
INSERT INTO public.banco (codigobanco, nomebanco, postobeneficiario) VALUES (119, 'Banco Western Union do Brasil S.A.', '0');
INSERT INTO public.banco (codigobanco, nomebanco, postobeneficiario) VALUES (120, 'BANCO RODOBENS S.A.', '0');
INSERT INTO public.banco (codigobanco, nomebanco, postobeneficiario) VALUES (121, 'Banco Agibank S.A.', '0');
INSERT INTO public.banco (codigobanco, nomebanco, postobeneficiario) VALUES (122, 'Banco Bradesco BERJ S.A.', '0');
INSERT INTO public.banco (codigobanco, nomebanco, postobeneficiario) VALUES (124, 'Banco Woori Bank do Brasil S.A.', '0');
INSERT INTO public.banco (codigobanco, nomebanco, postobeneficiario) VALUES (125, 'BANCO GENIAL S.A.', '0');
INSERT INTO public.banco (codigobanco, nomebanco, postobeneficiario) VALUES (126, 'BR Partners Banco de Investimento S.A.', '0');
INSERT INTO public.banco (codigobanco, nomebanco, postobeneficiario) VALUES (127, 'Codepe Corretora de Valores e Câmbio S.A.', '0');
INSERT INTO public.banco (codigobanco, nomebanco, postobeneficiario) VALUES (128, 'BRAZA BANK S.A. BANCO DE CÂMBIO', '0');
INSERT INTO public.banco (codigobanco, nomebanco, postobeneficiario) VALUES (129, 'UBS BB BANCO DE INVESTIMENTO S.A.', '0');
INSERT INTO public.banco (codigobanco, nomebanco, postobeneficiario) VALUES (130, 'CARUANA S.A. - SOCIEDADE DE CRÉDITO, FINANCIAMENTO E INVESTI', '0');
INSERT INTO public.banco (codigobanco, nomebanco, postobeneficiario) VALUES (131, 'TULLETT PREBON BRASIL CORRETORA DE VALORES E CÂMBIO LTDA', '0');
INSERT INTO public.banco (codigobanco, nomebanco, postobeneficiario) VALUES (132, 'ICBC do Brasil Banco Múltiplo S.A.', '0');
INSERT INTO public.banco (codigobanco, nomebanco, postobeneficiario) VALUES (133, 'CONFEDERAÇÃO NACIONAL DAS COOPERATIVAS CENTRAIS DE CRÉDITO E', '0');
INSERT INTO public.banco (codigobanco, nomebanco, postobeneficiario) VALUES (134, 'BGC LIQUIDEZ DISTRIBUIDORA DE TÍTULOS E VALORES MOBILIÁRIOS', '0');
INSERT INTO public.banco (codigobanco, nomebanco, postobeneficiario) VALUES (136, 'COOPERATIVA CENTRAL DE CRÉDITO UNICRED DO BRASIL - UNICRED D', '0');
INSERT INTO public.banco (codigobanco, nomebanco, postobeneficiario) VALUES (138, 'Get Money Corretora de Câmbio S.A.', '0');
INSERT INTO public.banco (codigobanco, nomebanco, postobeneficiario) VALUES (139, 'Intesa Sanpaolo Brasil S.A. - Banco Múltiplo', '0');
INSERT INTO public.banco (codigobanco, nomebanco, postobeneficiario) VALUES (140, 'NU INVESTIMENTOS S.A. - CORRETORA DE TÍTULOS E VALORES MOBIL', '0');
INSERT INTO public.banco (codigobanco, nomebanco, postobeneficiario) VALUES (141, 'BANCO MASTER DE INVESTIMENTO S.A.', '0');
INSERT INTO public.banco (codigobanco, nomebanco, postobeneficiario) VALUES (142, 'Broker Brasil Corretora de Câmbio Ltda.', '0');
INSERT INTO public.banco (codigobanco, nomebanco, postobeneficiario) VALUES (143, 'INTEX BANK BANCO DE CÂMBIO S.A.', '0');
INSERT INTO public.banco (codigobanco, nomebanco, postobeneficiario) VALUES (144, 'EBURY BANCO DE CÂMBIO S.A.', '0');
INSERT INTO public.banco (codigobanco, nomebanco, postobeneficiario) VALUES (145, 'LEVYCAM - CORRETORA DE CAMBIO E VALORES LTDA.', '0');
INSERT INTO public.banco (codigobanco, nomebanco, postobeneficiario) VALUES (146, 'GUITTA CORRETORA DE CAMBIO LTDA.', '0');
INSERT INTO public.banco (codigobanco, nomebanco, postobeneficiario) VALUES (149, 'Facta Financeira S.A. - Crédito Financiamento e Investimento', '0');
INSERT INTO public.banco (codigobanco, nomebanco, postobeneficiario) VALUES (157, 'ICAP do Brasil Corretora de Títulos e Valores Mobiliários Lt', '0');
INSERT INTO public.banco (codigobanco, nomebanco, postobeneficiario) VALUES (159, 'Casa do Crédito S.A. Sociedade de Crédito ao Microempreended', '0');
INSERT INTO public.banco (codigobanco, nomebanco, postobeneficiario) VALUES (173, 'BRL Trust Distribuidora de Títulos e Valores Mobiliários S.A', '0');
INSERT INTO public.banco (codigobanco, nomebanco, postobeneficiario) VALUES (174, 'PEFISA S.A. - CRÉDITO, FINANCIAMENTO E INVESTIMENTO', '0');
INSERT INTO public.banco (codigobanco, nomebanco, postobeneficiario) VALUES (180, 'CM CAPITAL MARKETS CORRETORA DE CÂMBIO, TÍTULOS E VALORES MO', '0');
INSERT INTO public.banco (codigobanco, nomebanco, postobeneficiario) VALUES (183, 'SOCRED S.A. - SOCIEDADE DE CRÉDITO AO MICROEMPREENDEDOR E À', '0');
INSERT INTO public.banco (codigobanco, nomebanco, postobeneficiario) VALUES (188, 'ATIVA INVESTIMENTOS S.A. CORRETORA DE TÍTULOS, CÂMBIO E VALO', '0');
INSERT INTO public.banco (codigobanco, nomebanco, postobeneficiario) VALUES (189, 'HS FINANCEIRA S/A CREDITO, FINANCIAMENTO E INVESTIMENTOS', '0');
INSERT INTO public.banco (codigobanco, nomebanco, postobeneficiario) VALUES (190, 'SERVICOOP - COOPERATIVA DE CRÉDITO DOS SERVIDORES PÚBLICOS E', '0');
INSERT INTO public.banco (codigobanco, nomebanco, postobeneficiario) VALUES (191, 'Nova Futura Corretora de Títulos e Valores Mobiliários Ltda.', '0');
INSERT INTO public.banco (codigobanco, nomebanco, postobeneficiario) VALUES (194, 'UNIDA DISTRIBUIDORA DE TÍTULOS E VALORES MOBILIÁRIOS LTDA.', '0');
INSERT INTO public.banco (codigobanco, nomebanco, postobeneficiario) VALUES (195, 'VALOR S/A SOCIEDADE DE CRÉDITO, FINANCIAMENTO E INVESTIMENTO', '0');
INSERT INTO public.banco (codigobanco, nomebanco, postobeneficiario) VALUES (196, 'FAIR CORRETORA DE CAMBIO S.A.', '0');
INSERT INTO public.banco (codigobanco, nomebanco, postobeneficiario) VALUES (197, 'STONE INSTITUIÇÃO DE PAGAMENTO S.A.', '0');
INSERT INTO public.banco (codigobanco, nomebanco, postobeneficiario) VALUES (208, 'Banco BTG Pactual S.A.', '0');
INSERT INTO public.banco (codigobanco, nomebanco, postobeneficiario) VALUES (212, 'Banco Original S.A.', '0');
INSERT INTO public.banco (codigobanco, nomebanco, postobeneficiario) VALUES (213, 'Banco Arbi S.A.', '0');
INSERT INTO public.banco (codigobanco, nomebanco, postobeneficiario) VALUES (217, 'Banco John Deere S.A.', '0');
INSERT INTO public.banco (codigobanco, nomebanco, postobeneficiario) VALUES (218, 'Banco BS2 S.A.', '0');
INSERT INTO public.banco (codigobanco, nomebanco, postobeneficiario) VALUES (222, 'BANCO CRÉDIT AGRICOLE BRASIL S.A.', '0');
INSERT INTO public.banco (codigobanco, nomebanco, postobeneficiario) VALUES (224, 'Banco Fibra S.A.', '0');
INSERT INTO public.banco (codigobanco, nomebanco, postobeneficiario) VALUES (233, 'BANCO BMG SOLUÇÕES FINANCEIRAS S.A.', '0');
INSERT INTO public.banco (codigobanco, nomebanco, postobeneficiario) VALUES (237, 'Banco Bradesco S.A.', '0');
INSERT INTO public.banco (codigobanco, nomebanco, postobeneficiario) VALUES (241, 'BANCO CLASSICO S.A.', '0');
INSERT INTO public.banco (codigobanco, nomebanco, postobeneficiario) VALUES (243, 'BANCO MASTER S/A', '0');
INSERT INTO public.banco (codigobanco, nomebanco, postobeneficiario) VALUES (246, 'Banco ABC Brasil S.A.', '0');
INSERT INTO public.banco (codigobanco, nomebanco, postobeneficiario) VALUES (249, 'Banco Investcred Unibanco S.A.', '0');
INSERT INTO public.banco (codigobanco, nomebanco, postobeneficiario) VALUES (250, 'BANCO BMG CONSIGNADO S.A.', '0');
INSERT INTO public.banco (codigobanco, nomebanco, postobeneficiario) VALUES (254, 'PARANÁ BANCO S.A.', '0');
INSERT INTO public.banco (codigobanco, nomebanco, postobeneficiario) VALUES (259, 'MONEYCORP BANCO DE CÂMBIO S.A.', '0');
INSERT INTO public.banco (codigobanco, nomebanco, postobeneficiario) VALUES (260, 'NU PAGAMENTOS S.A. - INSTITUIÇÃO DE PAGAMENTO', '0');
INSERT INTO public.banco (codigobanco, nomebanco, postobeneficiario) VALUES (265, 'Banco Fator S.A.', '0');
INSERT INTO public.banco (codigobanco, nomebanco, postobeneficiario) VALUES (266, 'BANCO CEDULA S.A.', '0');
INSERT INTO public.banco (codigobanco, nomebanco, postobeneficiario) VALUES (268, 'BARI COMPANHIA HIPOTECÁRIA', '0');
INSERT INTO public.banco (codigobanco, nomebanco, postobeneficiario) VALUES (269, 'BANCO HSBC S.A.', '0');
INSERT INTO public.banco (codigobanco, nomebanco, postobeneficiario) VALUES (271, 'BPY CORRETORA DE CÂMBIO, TÍTULOS E VALORES MOBILIÁRIOS S.A.', '0');
INSERT INTO public.banco (codigobanco, nomebanco, postobeneficiario) VALUES (272, 'AGK CORRETORA DE CAMBIO S.A.', '0');
INSERT INTO public.banco (codigobanco, nomebanco, postobeneficiario) VALUES (273, 'COOPERATIVA DE CREDITO SULCREDI AMPLEA', '0');
INSERT INTO public.banco (codigobanco, nomebanco, postobeneficiario) VALUES (274, 'BMP SOCIEDADE DE CRÉDITO AO MICROEMPREENDEDOR E A EMPRESA DE', '0');
INSERT INTO public.banco (codigobanco, nomebanco, postobeneficiario) VALUES (276, 'BANCO SENFF S.A.', '0');
INSERT INTO public.banco (codigobanco, nomebanco, postobeneficiario) VALUES (278, 'Genial Investimentos Corretora de Valores Mobiliários S.A.', '0');
INSERT INTO public.banco (codigobanco, nomebanco, postobeneficiario) VALUES (280, 'WILL FINANCEIRA S.A. CRÉDITO, FINANCIAMENTO E INVESTIMENTO', '0');
INSERT INTO public.banco (codigobanco, nomebanco, postobeneficiario) VALUES (281, 'Cooperativa de Crédito Rural Coopavel', '0');
INSERT INTO public.banco (codigobanco, nomebanco, postobeneficiario) VALUES (283, 'RB INVESTIMENTOS DISTRIBUIDORA DE TITULOS E VALORES MOBILIAR', '0');
INSERT INTO public.banco (codigobanco, nomebanco, postobeneficiario) VALUES (285, 'FRENTE CORRETORA DE CÂMBIO S.A.', '0');
INSERT INTO public.banco (codigobanco, nomebanco, postobeneficiario) VALUES (288, 'CAROL DISTRIBUIDORA DE TITULOS E VALORES MOBILIARIOS LTDA.', '0');
INSERT INTO public.banco (codigobanco, nomebanco, postobeneficiario) VALUES (289, 'EFX CORRETORA DE CÂMBIO LTDA.', '0');
INSERT INTO public.banco (codigobanco, nomebanco, postobeneficiario) VALUES (290, 'PAGSEGURO INTERNET INSTITUIÇÃO DE PAGAMENTO S.A.', '0');
INSERT INTO public.banco (codigobanco, nomebanco, postobeneficiario) VALUES (292, 'GALAPAGOS CAPITAL DISTRIBUIDORA DE TÍTULOS E VALORES MOBILIÁ', '0');
INSERT INTO public.banco (codigobanco, nomebanco, postobeneficiario) VALUES (293, 'Lastro RDV Distribuidora de Títulos e Valores Mobiliários Lt', '0');
INSERT INTO public.banco (codigobanco, nomebanco, postobeneficiario) VALUES (296, 'OZ CORRETORA DE CÂMBIO S.A.', '0');
INSERT INTO public.banco (codigobanco, nomebanco, postobeneficiario) VALUES (298, 'VIPS CORRETORA DE CÂMBIO S.A.', '0');
INSERT INTO public.banco (codigobanco, nomebanco, postobeneficiario) VALUES (299, 'BANCO AFINZ S.A. - BANCO MÚLTIPLO', '0');
INSERT INTO public.banco (codigobanco, nomebanco, postobeneficiario) VALUES (300, 'Banco de la Nacion Argentina', '0');
INSERT INTO public.banco (codigobanco, nomebanco, postobeneficiario) VALUES (301, 'DOCK INSTITUIÇÃO DE PAGAMENTO S.A.', '0');
INSERT INTO public.banco (codigobanco, nomebanco, postobeneficiario) VALUES (305, 'FOURTRADE CORRETORA DE CÂMBIO LTDA.', '0');
INSERT INTO public.banco (codigobanco, nomebanco, postobeneficiario) VALUES (306, 'PORTOPAR DISTRIBUIDORA DE TITULOS E VALORES MOBILIARIOS LTDA', '0');
INSERT INTO public.banco (codigobanco, nomebanco, postobeneficiario) VALUES (307, 'Terra Investimentos Distribuidora de Títulos e Valores Mobil', '0');
INSERT INTO public.banco (codigobanco, nomebanco, postobeneficiario) VALUES (310, 'VORTX DISTRIBUIDORA DE TITULOS E VALORES MOBILIARIOS LTDA.', '0');
INSERT INTO public.banco (codigobanco, nomebanco, postobeneficiario) VALUES (312, 'HSCM - SOCIEDADE DE CRÉDITO AO MICROEMPREENDEDOR E À EMPRESA', '0');
INSERT INTO public.banco (codigobanco, nomebanco, postobeneficiario) VALUES (318, 'Banco BMG S.A.', '0');
INSERT INTO public.banco (codigobanco, nomebanco, postobeneficiario) VALUES (319, 'OM DISTRIBUIDORA DE TÍTULOS E VALORES MOBILIÁRIOS LTDA', '0');
INSERT INTO public.banco (codigobanco, nomebanco, postobeneficiario) VALUES (320, 'BANK OF CHINA (BRASIL) BANCO MÚLTIPLO S/A', '0');
INSERT INTO public.banco (codigobanco, nomebanco, postobeneficiario) VALUES (321, 'CREFAZ SOCIEDADE DE CRÉDITO AO MICROEMPREENDEDOR E A EMPRESA', '0');
INSERT INTO public.banco (codigobanco, nomebanco, postobeneficiario) VALUES (322, 'Cooperativa de Crédito Rural de Abelardo Luz - Sulcredi/Cred', '0');
INSERT INTO public.banco (codigobanco, nomebanco, postobeneficiario) VALUES (323, 'MERCADO PAGO INSTITUIÇÃO DE PAGAMENTO LTDA.', '0');
INSERT INTO public.banco (codigobanco, nomebanco, postobeneficiario) VALUES (324, 'CARTOS SOCIEDADE DE CRÉDITO DIRETO S.A.', '0');
INSERT INTO public.banco (codigobanco, nomebanco, postobeneficiario) VALUES (326, 'PARATI - CREDITO, FINANCIAMENTO E INVESTIMENTO S.A.', '0');
INSERT INTO public.banco (codigobanco, nomebanco, postobeneficiario) VALUES (328, 'COOPERATIVA DE ECONOMIA E CRÉDITO MÚTUO DOS FABRICANTES DE C', '0');
INSERT INTO public.banco (codigobanco, nomebanco, postobeneficiario) VALUES (329, 'QI Sociedade de Crédito Direto S.A.', '0');
INSERT INTO public.banco (codigobanco, nomebanco, postobeneficiario) VALUES (330, 'BANCO BARI DE INVESTIMENTOS E FINANCIAMENTOS S.A.', '0');
INSERT INTO public.banco (codigobanco, nomebanco, postobeneficiario) VALUES (331, 'OSLO CAPITAL DISTRIBUIDORA DE TÍTULOS E VALORES MOBILIÁRIOS', '0');
INSERT INTO public.banco (codigobanco, nomebanco, postobeneficiario) VALUES (332, 'ACESSO SOLUÇÕES DE PAGAMENTO S.A. - INSTITUIÇÃO DE PAGAMENTO', '0');
INSERT INTO public.banco (codigobanco, nomebanco, postobeneficiario) VALUES (334, 'BANCO BESA S.A.', '0');
INSERT INTO public.banco (codigobanco, nomebanco, postobeneficiario) VALUES (335, 'Banco Digio S.A.', '0');
INSERT INTO public.banco (codigobanco, nomebanco, postobeneficiario) VALUES (336, 'Banco C6 S.A.', '0');
INSERT INTO public.banco (codigobanco, nomebanco, postobeneficiario) VALUES (341, 'ITAÚ UNIBANCO S.A.', '0');
INSERT INTO public.banco (codigobanco, nomebanco, postobeneficiario) VALUES (342, 'Creditas Sociedade de Crédito Direto S.A.', '0');
INSERT INTO public.banco (codigobanco, nomebanco, postobeneficiario) VALUES (348, 'Banco XP S.A.', '0');
INSERT INTO public.banco (codigobanco, nomebanco, postobeneficiario) VALUES (349, 'AL5 S.A. SOCIEDADE DE CRÉDITO, FINANCIAMENTO E INVESTIMENTO', '0');
INSERT INTO public.banco (codigobanco, nomebanco, postobeneficiario) VALUES (350, 'COOPERATIVA DE CRÉDITO, POUPANÇA E SERVIÇOS FINANCEIROS DE A', '0');
INSERT INTO public.banco (codigobanco, nomebanco, postobeneficiario) VALUES (352, 'TORO CORRETORA DE TÍTULOS E VALORES MOBILIÁRIOS S.A.', '0');
INSERT INTO public.banco (codigobanco, nomebanco, postobeneficiario) VALUES (355, 'ÓTIMO SOCIEDADE DE CRÉDITO DIRETO S.A.', '0');
INSERT INTO public.banco (codigobanco, nomebanco, postobeneficiario) VALUES (358, 'MIDWAY S.A. - CRÉDITO, FINANCIAMENTO E INVESTIMENTO', '0');
INSERT INTO public.banco (codigobanco, nomebanco, postobeneficiario) VALUES (359, 'ZEMA CRÉDITO, FINANCIAMENTO E INVESTIMENTO S/A', '0');
INSERT INTO public.banco (codigobanco, nomebanco, postobeneficiario) VALUES (360, 'TRINUS CAPITAL DISTRIBUIDORA DE TÍTULOS E VALORES MOBILIÁRIO', '0');
INSERT INTO public.banco (codigobanco, nomebanco, postobeneficiario) VALUES (362, 'CIELO S.A. - INSTITUIÇÃO DE PAGAMENTO', '0');
INSERT INTO public.banco (codigobanco, nomebanco, postobeneficiario) VALUES (363, 'SINGULARE CORRETORA DE TÍTULOS E VALORES MOBILIÁRIOS S.A.', '0');
INSERT INTO public.banco (codigobanco, nomebanco, postobeneficiario) VALUES (364, 'EFÍ S.A. - INSTITUIÇÃO DE PAGAMENTO', '0');
INSERT INTO public.banco (codigobanco, nomebanco, postobeneficiario) VALUES (365, 'SIMPAUL CORRETORA DE CAMBIO E VALORES MOBILIARIOS  S.A.', '0');
INSERT INTO public.banco (codigobanco, nomebanco, postobeneficiario) VALUES (366, 'BANCO SOCIETE GENERALE BRASIL S.A.', '0');
INSERT INTO public.banco (codigobanco, nomebanco, postobeneficiario) VALUES (368, 'Banco CSF S.A.', '0');
INSERT INTO public.banco (codigobanco, nomebanco, postobeneficiario) VALUES (370, 'Banco Mizuho do Brasil S.A.', '0');
INSERT INTO public.banco (codigobanco, nomebanco, postobeneficiario) VALUES (373, 'UP.P SOCIEDADE DE EMPRÉSTIMO ENTRE PESSOAS S.A.', '0');
INSERT INTO public.banco (codigobanco, nomebanco, postobeneficiario) VALUES (374, 'REALIZE SOCIEDADE DE CRÉDITO, FINANCIAMENTO E INVESTIMENTO S', '0');
INSERT INTO public.banco (codigobanco, nomebanco, postobeneficiario) VALUES (376, 'BANCO J.P. MORGAN S.A.', '0');
INSERT INTO public.banco (codigobanco, nomebanco, postobeneficiario) VALUES (377, 'BMS SOCIEDADE DE CRÉDITO DIRETO S.A.', '0');
INSERT INTO public.banco (codigobanco, nomebanco, postobeneficiario) VALUES (378, 'BANCO BRASILEIRO DE CRÉDITO SOCIEDADE ANÔNIMA', '0');
INSERT INTO public.banco (codigobanco, nomebanco, postobeneficiario) VALUES (379, 'COOPERFORTE COOPERATIVA DE CRÉDITO E INVESTIMENTOS LTDA', '0');
INSERT INTO public.banco (codigobanco, nomebanco, postobeneficiario) VALUES (380, 'PICPAY INSTITUIçãO DE PAGAMENTO S.A.', '0');
INSERT INTO public.banco (codigobanco, nomebanco, postobeneficiario) VALUES (381, 'BANCO MERCEDES-BENZ DO BRASIL S.A.', '0');
INSERT INTO public.banco (codigobanco, nomebanco, postobeneficiario) VALUES (382, 'FIDÚCIA SOCIEDADE DE CRÉDITO AO MICROEMPREENDEDOR E À EMPRES', '0');
INSERT INTO public.banco (codigobanco, nomebanco, postobeneficiario) VALUES (383, 'EBANX INSTITUICAO DE PAGAMENTOS LTDA.', '0');
INSERT INTO public.banco (codigobanco, nomebanco, postobeneficiario) VALUES (384, 'GLOBAL FINANÇAS SOCIEDADE DE CRÉDITO AO MICROEMPREENDEDOR E', '0');
INSERT INTO public.banco (codigobanco, nomebanco, postobeneficiario) VALUES (385, 'COOPERATIVA DE ECONOMIA E CREDITO MUTUO DOS TRABALHADORES PO', '0');
INSERT INTO public.banco (codigobanco, nomebanco, postobeneficiario) VALUES (386, 'NU FINANCEIRA S.A. - Sociedade de Crédito, Financiamento e I', '0');
INSERT INTO public.banco (codigobanco, nomebanco, postobeneficiario) VALUES (387, 'Banco Toyota do Brasil S.A.', '0');
INSERT INTO public.banco (codigobanco, nomebanco, postobeneficiario) VALUES (389, 'Banco Mercantil do Brasil S.A.', '0');
INSERT INTO public.banco (codigobanco, nomebanco, postobeneficiario) VALUES (390, 'BANCO GM S.A.', '0');
INSERT INTO public.banco (codigobanco, nomebanco, postobeneficiario) VALUES (391, 'COOPERATIVA DE CREDITO RURAL DE IBIAM - SULCREDI/IBIAM', '0');
INSERT INTO public.banco (codigobanco, nomebanco, postobeneficiario) VALUES (393, 'Banco Volkswagen S.A.', '0');
INSERT INTO public.banco (codigobanco, nomebanco, postobeneficiario) VALUES (394, 'Banco Bradesco Financiamentos S.A.', '0');
INSERT INTO public.banco (codigobanco, nomebanco, postobeneficiario) VALUES (395, 'F.D''GOLD - DISTRIBUIDORA DE TÍTULOS E VALORES MOBILIÁRIOS LT', '0');
INSERT INTO public.banco (codigobanco, nomebanco, postobeneficiario) VALUES (396, 'MAGALUPAY INSTITUIÇÃO DE PAGAMENTO S.A.', '0');
INSERT INTO public.banco (codigobanco, nomebanco, postobeneficiario) VALUES (397, 'LISTO SOCIEDADE DE CREDITO DIRETO S.A.', '0');
INSERT INTO public.banco (codigobanco, nomebanco, postobeneficiario) VALUES (398, 'IDEAL CORRETORA DE TÍTULOS E VALORES MOBILIÁRIOS S.A.', '0');
INSERT INTO public.banco (codigobanco, nomebanco, postobeneficiario) VALUES (399, 'Kirton Bank S.A. - Banco Múltiplo', '0');
INSERT INTO public.banco (codigobanco, nomebanco, postobeneficiario) VALUES (400, 'COOPERATIVA DE CRÉDITO, POUPANÇA E SERVIÇOS FINANCEIROS', '0');
INSERT INTO public.banco (codigobanco, nomebanco, postobeneficiario) VALUES (401, 'IUGU INSTITUIÇÃO DE PAGAMENTO S.A.', '0');
INSERT INTO public.banco (codigobanco, nomebanco, postobeneficiario) VALUES (402, 'COBUCCIO S/A - SOCIEDADE DE CRÉDITO, FINANCIAMENTO E INVESTI', '0');
INSERT INTO public.banco (codigobanco, nomebanco, postobeneficiario) VALUES (403, 'CORA SOCIEDADE DE CRÉDITO, FINANCIAMENTO E INVESTIMENTO S.A.', '0');
INSERT INTO public.banco (codigobanco, nomebanco, postobeneficiario) VALUES (404, 'SUMUP SOCIEDADE DE CRÉDITO DIRETO S.A.', '0');
INSERT INTO public.banco (codigobanco, nomebanco, postobeneficiario) VALUES (406, 'ACCREDITO - SOCIEDADE DE CRÉDITO DIRETO S.A.', '0');
INSERT INTO public.banco (codigobanco, nomebanco, postobeneficiario) VALUES (407, 'SEFER INVESTIMENTOS DISTRIBUIDORA DE TÍTULOS E VALORES MOBIL', '0');
INSERT INTO public.banco (codigobanco, nomebanco, postobeneficiario) VALUES (408, 'BONUSPAGO SOCIEDADE DE CRÉDITO DIRETO S.A.', '0');
INSERT INTO public.banco (codigobanco, nomebanco, postobeneficiario) VALUES (410, 'PLANNER SOCIEDADE DE CRÉDITO DIRETO S.A.', '0');
INSERT INTO public.banco (codigobanco, nomebanco, postobeneficiario) VALUES (411, 'Via Certa Financiadora S.A. - Crédito, Financiamento e Inves', '0');
INSERT INTO public.banco (codigobanco, nomebanco, postobeneficiario) VALUES (412, 'SOCIAL BANK BANCO MÚLTIPLO S/A', '0');
INSERT INTO public.banco (codigobanco, nomebanco, postobeneficiario) VALUES (413, 'BANCO BV S.A.', '0');
INSERT INTO public.banco (codigobanco, nomebanco, postobeneficiario) VALUES (414, 'LEND SOCIEDADE DE CRÉDITO DIRETO S.A.', '0');
INSERT INTO public.banco (codigobanco, nomebanco, postobeneficiario) VALUES (415, 'BANCO NACIONAL S.A.', '0');
INSERT INTO public.banco (codigobanco, nomebanco, postobeneficiario) VALUES (416, 'LAMARA SOCIEDADE DE CRÉDITO DIRETO S.A.', '0');
INSERT INTO public.banco (codigobanco, nomebanco, postobeneficiario) VALUES (418, 'ZIPDIN SOLUÇÕES DIGITAIS SOCIEDADE DE CRÉDITO DIRETO S/A', '0');
INSERT INTO public.banco (codigobanco, nomebanco, postobeneficiario) VALUES (419, 'NUMBRS SOCIEDADE DE CRÉDITO DIRETO S.A.', '0');
INSERT INTO public.banco (codigobanco, nomebanco, postobeneficiario) VALUES (421, 'LAR COOPERATIVA DE CRÉDITO - LAR CREDI', '0');
INSERT INTO public.banco (codigobanco, nomebanco, postobeneficiario) VALUES (422, 'Banco Safra S.A.', '0');
INSERT INTO public.banco (codigobanco, nomebanco, postobeneficiario) VALUES (423, 'COLUNA S/A DISTRIBUIDORA DE TITULOS E VALORES MOBILIÁRIOS', '0');
INSERT INTO public.banco (codigobanco, nomebanco, postobeneficiario) VALUES (425, 'SOCINAL S.A. - CRÉDITO, FINANCIAMENTO E INVESTIMENTO', '0');
INSERT INTO public.banco (codigobanco, nomebanco, postobeneficiario) VALUES (426, 'NEON FINANCEIRA - CRÉDITO, FINANCIAMENTO E INVESTIMENTO S.A.', '0');
INSERT INTO public.banco (codigobanco, nomebanco, postobeneficiario) VALUES (427, 'COOPERATIVA DE CRÉDITO DOS SERVIDORES DA UNIVERSIDADE FEDERA', '0');
INSERT INTO public.banco (codigobanco, nomebanco, postobeneficiario) VALUES (428, 'CREDSYSTEM SOCIEDADE DE CRÉDITO DIRETO S.A.', '0');
INSERT INTO public.banco (codigobanco, nomebanco, postobeneficiario) VALUES (430, 'COOPERATIVA DE CREDITO RURAL SEARA - CREDISEARA', '0');
INSERT INTO public.banco (codigobanco, nomebanco, postobeneficiario) VALUES (433, 'BR-CAPITAL DISTRIBUIDORA DE TÍTULOS E VALORES MOBILIÁRIOS S.', '0');
INSERT INTO public.banco (codigobanco, nomebanco, postobeneficiario) VALUES (435, 'DELCRED SOCIEDADE DE CRÉDITO DIRETO S.A.', '0');
INSERT INTO public.banco (codigobanco, nomebanco, postobeneficiario) VALUES (438, 'TRUSTEE DISTRIBUIDORA DE TÍTULOS E VALORES MOBILIÁRIOS LTDA.', '0');
INSERT INTO public.banco (codigobanco, nomebanco, postobeneficiario) VALUES (439, 'ID CORRETORA DE TÍTULOS E VALORES MOBILIÁRIOS S.A.', '0');
INSERT INTO public.banco (codigobanco, nomebanco, postobeneficiario) VALUES (440, 'CREDI&GENTE - COOPERATIVA DE CRÉDITO E INVESTIMENTOS', '0');
INSERT INTO public.banco (codigobanco, nomebanco, postobeneficiario) VALUES (443, 'OCTA SOCIEDADE DE CRÉDITO DIRETO S.A.', '0');
INSERT INTO public.banco (codigobanco, nomebanco, postobeneficiario) VALUES (444, 'TRINUS SOCIEDADE DE CRÉDITO DIRETO S.A.', '0');
INSERT INTO public.banco (codigobanco, nomebanco, postobeneficiario) VALUES (445, 'PLANTAE S.A. - CRÉDITO, FINANCIAMENTO E INVESTIMENTO', '0');
INSERT INTO public.banco (codigobanco, nomebanco, postobeneficiario) VALUES (447, 'MIRAE ASSET (BRASIL) CORRETORA DE CÂMBIO, TÍTULOS  E VALORES', '0');
INSERT INTO public.banco (codigobanco, nomebanco, postobeneficiario) VALUES (448, 'HEMERA DISTRIBUIDORA DE TÍTULOS E VALORES MOBILIÁRIOS LTDA.', '0');
INSERT INTO public.banco (codigobanco, nomebanco, postobeneficiario) VALUES (449, 'DM SOCIEDADE DE CRÉDITO DIRETO S.A.', '0');
INSERT INTO public.banco (codigobanco, nomebanco, postobeneficiario) VALUES (450, 'FITBANK INSTITUIÇÃO DE PAGAMENTO S.A.', '0');
INSERT INTO public.banco (codigobanco, nomebanco, postobeneficiario) VALUES (451, 'J17 - SOCIEDADE DE CRÉDITO DIRETO S/A', '0');
INSERT INTO public.banco (codigobanco, nomebanco, postobeneficiario) VALUES (452, 'CREDIFIT SOCIEDADE DE CRÉDITO DIRETO S.A.', '0');
INSERT INTO public.banco (codigobanco, nomebanco, postobeneficiario) VALUES (454, 'MÉRITO DISTRIBUIDORA DE TÍTULOS E VALORES MOBILIÁRIOS LTDA.', '0');
INSERT INTO public.banco (codigobanco, nomebanco, postobeneficiario) VALUES (455, 'FÊNIX DISTRIBUIDORA DE TÍTULOS E VALORES MOBILIÁRIOS LTDA.', '0');
INSERT INTO public.banco (codigobanco, nomebanco, postobeneficiario) VALUES (456, 'Banco MUFG Brasil S.A.', '0');
INSERT INTO public.banco (codigobanco, nomebanco, postobeneficiario) VALUES (457, 'UY3 SOCIEDADE DE CRÉDITO DIRETO S/A', '0');
INSERT INTO public.banco (codigobanco, nomebanco, postobeneficiario) VALUES (458, 'HEDGE INVESTMENTS DISTRIBUIDORA DE TÍTULOS E VALORES MOBILIÁ', '0');
INSERT INTO public.banco (codigobanco, nomebanco, postobeneficiario) VALUES (460, 'UNAVANTI SOCIEDADE DE CRÉDITO DIRETO S/A', '0');
INSERT INTO public.banco (codigobanco, nomebanco, postobeneficiario) VALUES (461, 'ASAAS GESTÃO FINANCEIRA INSTITUIÇÃO DE PAGAMENTO S.A.', '0');
INSERT INTO public.banco (codigobanco, nomebanco, postobeneficiario) VALUES (462, 'STARK SOCIEDADE DE CRÉDITO DIRETO S.A.', '0');
INSERT INTO public.banco (codigobanco, nomebanco, postobeneficiario) VALUES (463, 'AZUMI DISTRIBUIDORA DE TíTULOS E VALORES MOBILIáRIOS LTDA.', '0');
INSERT INTO public.banco (codigobanco, nomebanco, postobeneficiario) VALUES (464, 'Banco Sumitomo Mitsui Brasileiro S.A.', '0');
INSERT INTO public.banco (codigobanco, nomebanco, postobeneficiario) VALUES (465, 'CAPITAL CONSIG SOCIEDADE DE CRÉDITO DIRETO S.A.', '0');
INSERT INTO public.banco (codigobanco, nomebanco, postobeneficiario) VALUES (467, 'MASTER S/A CORRETORA DE CâMBIO, TíTULOS E VALORES MOBILIáRIO', '0');
INSERT INTO public.banco (codigobanco, nomebanco, postobeneficiario) VALUES (468, 'PORTOSEG S.A. - CREDITO, FINANCIAMENTO E INVESTIMENTO', '0');
INSERT INTO public.banco (codigobanco, nomebanco, postobeneficiario) VALUES (469, 'PICPAY INVEST DISTRIBUIDORA DE TÍTULOS E VALORES MOBILIÁRIOS', '0');
INSERT INTO public.banco (codigobanco, nomebanco, postobeneficiario) VALUES (470, 'CDC SOCIEDADE DE CRÉDITO DIRETO S.A.', '0');
INSERT INTO public.banco (codigobanco, nomebanco, postobeneficiario) VALUES (473, 'Banco Caixa Geral - Brasil S.A.', '0');
INSERT INTO public.banco (codigobanco, nomebanco, postobeneficiario) VALUES (475, 'Banco Yamaha Motor do Brasil S.A.', '0');
INSERT INTO public.banco (codigobanco, nomebanco, postobeneficiario) VALUES (477, 'Citibank N.A.', '0');
INSERT INTO public.banco (codigobanco, nomebanco, postobeneficiario) VALUES (478, 'GAZINCRED S.A. SOCIEDADE DE CRÉDITO, FINANCIAMENTO E INVESTI', '0');
INSERT INTO public.banco (codigobanco, nomebanco, postobeneficiario) VALUES (479, 'Banco ItauBank S.A.', '0');
INSERT INTO public.banco (codigobanco, nomebanco, postobeneficiario) VALUES (481, 'SUPERLÓGICA SOCIEDADE DE CRÉDITO DIRETO S.A.', '0');
INSERT INTO public.banco (codigobanco, nomebanco, postobeneficiario) VALUES (482, 'ARTTA SOCIEDADE DE CRÉDITO DIRETO S.A', '0');
INSERT INTO public.banco (codigobanco, nomebanco, postobeneficiario) VALUES (484, 'MAF DISTRIBUIDORA DE TÍTULOS E VALORES MOBILIÁRIOS S.A.', '0');
INSERT INTO public.banco (codigobanco, nomebanco, postobeneficiario) VALUES (487, 'DEUTSCHE BANK S.A. - BANCO ALEMAO', '0');
INSERT INTO public.banco (codigobanco, nomebanco, postobeneficiario) VALUES (488, 'JPMorgan Chase Bank, National Association', '0');
INSERT INTO public.banco (codigobanco, nomebanco, postobeneficiario) VALUES (495, 'Banco de La Provincia de Buenos Aires', '0');
INSERT INTO public.banco (codigobanco, nomebanco, postobeneficiario) VALUES (496, 'BBVA BRASIL BANCO DE INVESTIMENTO S.A.', '0');
INSERT INTO public.banco (codigobanco, nomebanco, postobeneficiario) VALUES (505, 'BANCO UBS (BRASIL) S.A.', '0');
INSERT INTO public.banco (codigobanco, nomebanco, postobeneficiario) VALUES (506, 'RJI CORRETORA DE TITULOS E VALORES MOBILIARIOS LTDA', '0');
INSERT INTO public.banco (codigobanco, nomebanco, postobeneficiario) VALUES (507, 'SOCIEDADE DE CRÉDITO, FINANCIAMENTO E INVESTIMENTO EFÍ S.A.', '0');
INSERT INTO public.banco (codigobanco, nomebanco, postobeneficiario) VALUES (508, 'AVENUE SECURITIES DISTRIBUIDORA DE TÍTULOS E VALORES MOBILIÁ', '0');
INSERT INTO public.banco (codigobanco, nomebanco, postobeneficiario) VALUES (509, 'CELCOIN INSTITUICAO DE PAGAMENTO S.A.', '0');
INSERT INTO public.banco (codigobanco, nomebanco, postobeneficiario) VALUES (510, 'FFCRED SOCIEDADE DE CRÉDITO DIRETO S.A..', '0');
INSERT INTO public.banco (codigobanco, nomebanco, postobeneficiario) VALUES (511, 'MAGNUM SOCIEDADE DE CRÉDITO DIRETO S.A.', '0');
INSERT INTO public.banco (codigobanco, nomebanco, postobeneficiario) VALUES (512, 'FINVEST DISTRIBUIDORA DE TÍTULOS E VALORES MOBILIÁRIOS LTDA.', '0');
INSERT INTO public.banco (codigobanco, nomebanco, postobeneficiario) VALUES (513, 'ATF SOCIEDADE DE CRÉDITO DIRETO S.A.', '0');
INSERT INTO public.banco (codigobanco, nomebanco, postobeneficiario) VALUES (514, 'EXIM CORRETORA DE CAMBIO LTDA', '0');
INSERT INTO public.banco (codigobanco, nomebanco, postobeneficiario) VALUES (516, 'QISTA S.A. - CRÉDITO, FINANCIAMENTO E INVESTIMENTO', '0');
INSERT INTO public.banco (codigobanco, nomebanco, postobeneficiario) VALUES (518, 'MERCADO CRÉDITO SOCIEDADE DE CRÉDITO, FINANCIAMENTO E INVEST', '0');
INSERT INTO public.banco (codigobanco, nomebanco, postobeneficiario) VALUES (519, 'LIONS TRUST DISTRIBUIDORA DE TÍTULOS E VALORES MOBILIÁRIOS L', '0');
INSERT INTO public.banco (codigobanco, nomebanco, postobeneficiario) VALUES (520, 'SOMAPAY SOCIEDADE DE CRÉDITO DIRETO S.A.', '0');
INSERT INTO public.banco (codigobanco, nomebanco, postobeneficiario) VALUES (521, 'PEAK SOCIEDADE DE EMPRÉSTIMO ENTRE PESSOAS S.A.', '0');
INSERT INTO public.banco (codigobanco, nomebanco, postobeneficiario) VALUES (522, 'RED SOCIEDADE DE CRÉDITO DIRETO S.A.', '0');
INSERT INTO public.banco (codigobanco, nomebanco, postobeneficiario) VALUES (523, 'HR DIGITAL - SOCIEDADE DE CRÉDITO DIRETO S/A', '0');
INSERT INTO public.banco (codigobanco, nomebanco, postobeneficiario) VALUES (524, 'WNT CAPITAL DISTRIBUIDORA DE TÍTULOS E VALORES MOBILIÁRIOS S', '0');
INSERT INTO public.banco (codigobanco, nomebanco, postobeneficiario) VALUES (525, 'INTERCAM CORRETORA DE CÂMBIO LTDA.', '0');
INSERT INTO public.banco (codigobanco, nomebanco, postobeneficiario) VALUES (526, 'MONETARIE SOCIEDADE DE CRÉDITO DIRETO S.A.', '0');
INSERT INTO public.banco (codigobanco, nomebanco, postobeneficiario) VALUES (527, 'ATICCA - SOCIEDADE DE CRÉDITO DIRETO S.A.', '0');
INSERT INTO public.banco (codigobanco, nomebanco, postobeneficiario) VALUES (528, 'REAG TRUST DISTRIBUIDORA DE TÍTULOS E VALORES MOBILIÁRIOS S.', '0');
INSERT INTO public.banco (codigobanco, nomebanco, postobeneficiario) VALUES (529, 'PINBANK BRASIL INSTITUIÇÃO DE PAGAMENTO S.A.', '0');
INSERT INTO public.banco (codigobanco, nomebanco, postobeneficiario) VALUES (530, 'SER FINANCE SOCIEDADE DE CRÉDITO DIRETO S.A.', '0');
INSERT INTO public.banco (codigobanco, nomebanco, postobeneficiario) VALUES (531, 'BMP SOCIEDADE DE CRÉDITO DIRETO S.A', '0');
INSERT INTO public.banco (codigobanco, nomebanco, postobeneficiario) VALUES (532, 'EAGLE SOCIEDADE DE CRÉDITO DIRETO S.A.', '0');
INSERT INTO public.banco (codigobanco, nomebanco, postobeneficiario) VALUES (533, 'SRM BANK INSTITUIÇÃO DE PAGAMENTO S/A', '0');
INSERT INTO public.banco (codigobanco, nomebanco, postobeneficiario) VALUES (534, 'EWALLY INSTITUIÇÃO DE PAGAMENTO S.A.', '0');
INSERT INTO public.banco (codigobanco, nomebanco, postobeneficiario) VALUES (535, 'OPEA SOCIEDADE DE CRÉDITO DIRETO S.A.', '0');
INSERT INTO public.banco (codigobanco, nomebanco, postobeneficiario) VALUES (536, 'NEON PAGAMENTOS S.A. - INSTITUIÇÃO DE PAGAMENTO', '0');
INSERT INTO public.banco (codigobanco, nomebanco, postobeneficiario) VALUES (537, 'MICROCASH SOCIEDADE DE CRÉDITO AO MICROEMPREENDEDOR E À EMPR', '0');
INSERT INTO public.banco (codigobanco, nomebanco, postobeneficiario) VALUES (538, 'SUDACRED SOCIEDADE DE CRÉDITO DIRETO S.A.', '0');
INSERT INTO public.banco (codigobanco, nomebanco, postobeneficiario) VALUES (539, 'SANTINVEST S.A. - CREDITO, FINANCIAMENTO E INVESTIMENTOS', '0');
INSERT INTO public.banco (codigobanco, nomebanco, postobeneficiario) VALUES (540, 'HBI SOCIEDADE DE CRÉDITO DIRETO S/A.', '0');
INSERT INTO public.banco (codigobanco, nomebanco, postobeneficiario) VALUES (541, 'FUNDO GARANTIDOR DE CREDITOS - FGC', '0');
INSERT INTO public.banco (codigobanco, nomebanco, postobeneficiario) VALUES (542, 'CLOUDWALK INSTITUIÇÃO DE PAGAMENTO E SERVICOS LTDA', '0');
INSERT INTO public.banco (codigobanco, nomebanco, postobeneficiario) VALUES (543, 'COOPERATIVA DE ECONOMIA E CRÉDITO MÚTUO DOS ELETRICITÁRIOS E', '0');
INSERT INTO public.banco (codigobanco, nomebanco, postobeneficiario) VALUES (544, 'MULTICRED SOCIEDADE DE CRÉDITO DIRETO S.A.', '0');
INSERT INTO public.banco (codigobanco, nomebanco, postobeneficiario) VALUES (545, 'SENSO CORRETORA DE CAMBIO E VALORES MOBILIARIOS S.A', '0');
INSERT INTO public.banco (codigobanco, nomebanco, postobeneficiario) VALUES (546, 'OKTO INSTITUIÇÃO DE PAGAMENTO S.A.', '0');
INSERT INTO public.banco (codigobanco, nomebanco, postobeneficiario) VALUES (547, 'BNK DIGITAL SOCIEDADE DE CRÉDITO DIRETO S.A.', '0');
INSERT INTO public.banco (codigobanco, nomebanco, postobeneficiario) VALUES (548, 'RPW S/A SOCIEDADE DE CRÉDITO, FINANCIAMENTO E INVESTIMENTO', '0');
INSERT INTO public.banco (codigobanco, nomebanco, postobeneficiario) VALUES (549, 'INTRA INVESTIMENTOS DISTRIBUIDORA DE TÍTULOS E VALORES MOBIL', '0');
INSERT INTO public.banco (codigobanco, nomebanco, postobeneficiario) VALUES (550, 'BEETELLER INSTITUIÇÃO DE PAGAMENTO LTDA.', '0');
INSERT INTO public.banco (codigobanco, nomebanco, postobeneficiario) VALUES (551, 'VERT DISTRIBUIDORA DE TÍTULOS E VALORES MOBILIÁRIOS LTDA', '0');
INSERT INTO public.banco (codigobanco, nomebanco, postobeneficiario) VALUES (552, 'UZZIPAY INSTITUIÇÃO DE PAGAMENTO S.A.', '0');
INSERT INTO public.banco (codigobanco, nomebanco, postobeneficiario) VALUES (553, 'PERCAPITAL SOCIEDADE DE CRÉDITO DIRETO S.A.', '0');
INSERT INTO public.banco (codigobanco, nomebanco, postobeneficiario) VALUES (554, 'STONEX BANCO DE CÂMBIO S.A.', '0');
INSERT INTO public.banco (codigobanco, nomebanco, postobeneficiario) VALUES (555, 'PAN FINANCEIRA S.A. - CRÉDITO, FINANCIAMENTO E INVESTIMENTOS', '0');
INSERT INTO public.banco (codigobanco, nomebanco, postobeneficiario) VALUES (556, 'SAYGO CORRETORA DE CÂMBIO S.A.', '0');
INSERT INTO public.banco (codigobanco, nomebanco, postobeneficiario) VALUES (557, 'PAGPRIME INSTITUICAO DE PAGAMENTO LTDA', '0');
INSERT INTO public.banco (codigobanco, nomebanco, postobeneficiario) VALUES (558, 'QI DISTRIBUIDORA DE TÍTULOS E VALORES MOBILIÁRIOS LTDA.', '0');
INSERT INTO public.banco (codigobanco, nomebanco, postobeneficiario) VALUES (559, 'KANASTRA FINANCEIRA S.A, CREDITO, FINANCIAMENTO E INVESTIMEN', '0');
INSERT INTO public.banco (codigobanco, nomebanco, postobeneficiario) VALUES (560, 'MAG INSTITUICAO DE PAGAMENTO LTDA', '0');
INSERT INTO public.banco (codigobanco, nomebanco, postobeneficiario) VALUES (561, 'PAY4FUN INSTITUICAO DE PAGAMENTO S.A.', '0');
INSERT INTO public.banco (codigobanco, nomebanco, postobeneficiario) VALUES (562, 'AZIMUT BRASIL DISTRIBUIDORA DE TÍTULOS E VALORES MOBILIÁRIOS', '0');
INSERT INTO public.banco (codigobanco, nomebanco, postobeneficiario) VALUES (563, 'PROTEGE CASH INSTITUIÇÃO DE PAGAMENTO S.A.', '0');
INSERT INTO public.banco (codigobanco, nomebanco, postobeneficiario) VALUES (565, 'ÁGORA CORRETORA DE TITULOS E VALORES MOBILIARIOS S.A.', '0');
INSERT INTO public.banco (codigobanco, nomebanco, postobeneficiario) VALUES (566, 'FLAGSHIP INSTITUICAO DE PAGAMENTOS LTDA', '0');
INSERT INTO public.banco (codigobanco, nomebanco, postobeneficiario) VALUES (567, 'MERCANTIL FINANCEIRA S.A. - CRÉDITO, FINANCIAMENTO E INVESTI', '0');
INSERT INTO public.banco (codigobanco, nomebanco, postobeneficiario) VALUES (568, 'BRCONDOS SOCIEDADE DE CRÉDITO DIRETO S.A.', '0');
INSERT INTO public.banco (codigobanco, nomebanco, postobeneficiario) VALUES (569, 'CONTA PRONTA INSTITUICAO DE PAGAMENTO LTDA', '0');
INSERT INTO public.banco (codigobanco, nomebanco, postobeneficiario) VALUES (572, 'ALL IN CRED SOCIEDADE DE CREDITO DIRETO S.A.', '0');
INSERT INTO public.banco (codigobanco, nomebanco, postobeneficiario) VALUES (574, 'A55 SOCIEDADE DE CRÉDITO DIRETO S.A.', '0');
INSERT INTO public.banco (codigobanco, nomebanco, postobeneficiario) VALUES (575, 'DGBK CREDIT S.A. - SOCIEDADE DE CRÉDITO DIRETO.', '0');
INSERT INTO public.banco (codigobanco, nomebanco, postobeneficiario) VALUES (576, 'MERCADO BITCOIN INSTITUICAO DE PAGAMENTO LTDA', '0');
INSERT INTO public.banco (codigobanco, nomebanco, postobeneficiario) VALUES (577, 'DESENVOLVE SP - AGÊNCIA DE FOMENTO DO ESTADO DE SÃO PAULO S.', '0');
INSERT INTO public.banco (codigobanco, nomebanco, postobeneficiario) VALUES (578, 'COOPERATIVA DE CRÉDITO DOS SERVIDORES PÚBLICOS MUNICIPAIS DA', '0');
INSERT INTO public.banco (codigobanco, nomebanco, postobeneficiario) VALUES (579, 'QUADRA SOCIEDADE DE CRÉDITO DIRETO S.A.', '0');
INSERT INTO public.banco (codigobanco, nomebanco, postobeneficiario) VALUES (580, 'COOPERATIVA CENTRAL DE CRÉDITO, POUPANÇA E INVESTIMENTO DO S', '0');
INSERT INTO public.banco (codigobanco, nomebanco, postobeneficiario) VALUES (581, 'COOPERATIVA CENTRAL DE CRÉDITO, POUPANÇA E INVESTIMENTO DO N', '0');
INSERT INTO public.banco (codigobanco, nomebanco, postobeneficiario) VALUES (582, 'COOPERATIVA CENTRAL DE CRÉDITO, POUPANÇA E INVESTIMENTO DE M', '0');
INSERT INTO public.banco (codigobanco, nomebanco, postobeneficiario) VALUES (583, 'COOPERATIVA CENTRAL DE CRÉDITO, POUPANÇA E INVESTIMENTO DO C', '0');
INSERT INTO public.banco (codigobanco, nomebanco, postobeneficiario) VALUES (584, 'COOPERATIVA CENTRAL DE CRÉDITO, POUPANÇA E INVESTIMENTO DOS', '0');
INSERT INTO public.banco (codigobanco, nomebanco, postobeneficiario) VALUES (585, 'SETHI SOCIEDADE DE CRÉDITO DIRETO S.A.', '0');
INSERT INTO public.banco (codigobanco, nomebanco, postobeneficiario) VALUES (586, 'Z1 INSTITUIÇÃO DE PAGAMENTO LTDA.', '0');
INSERT INTO public.banco (codigobanco, nomebanco, postobeneficiario) VALUES (587, 'FIDD DISTRIBUIDORA DE TÍTULOS E VALORES MOBILIÁRIOS LTDA.', '0');
INSERT INTO public.banco (codigobanco, nomebanco, postobeneficiario) VALUES (588, 'PROVER PROMOCAO DE VENDAS INSTITUICAO DE PAGAMENTO LTDA', '0');
INSERT INTO public.banco (codigobanco, nomebanco, postobeneficiario) VALUES (589, 'G5 SOCIEDADE DE CRÉDITO DIRETO S.A.', '0');
INSERT INTO public.banco (codigobanco, nomebanco, postobeneficiario) VALUES (590, 'REPASSES FINANCEIROS E SOLUCOES TECNOLOGICAS INSTITUICAO DE', '0');
INSERT INTO public.banco (codigobanco, nomebanco, postobeneficiario) VALUES (591, 'BANVOX DISTRIBUIDORA DE TÍTULOS E VALORES MOBILIÁRIOS LTDA', '0');
INSERT INTO public.banco (codigobanco, nomebanco, postobeneficiario) VALUES (592, 'INSTITUIÇÃO DE PAGAMENTOS MAPS LTDA.', '0');
INSERT INTO public.banco (codigobanco, nomebanco, postobeneficiario) VALUES (593, 'TRANSFEERA INSTITUIÇÃO DE PAGAMENTO S.A', '0');
INSERT INTO public.banco (codigobanco, nomebanco, postobeneficiario) VALUES (594, 'ASA SOCIEDADE DE CRÉDITO FINANCIAMENTO E INVESTIMENTO S.A.', '0');
INSERT INTO public.banco (codigobanco, nomebanco, postobeneficiario) VALUES (595, 'ZOOP TECNOLOGIA & INSTITUICAO DE PAGAMENTO S.A.', '0');
INSERT INTO public.banco (codigobanco, nomebanco, postobeneficiario) VALUES (597, 'ISSUER INSTITUICAO DE PAGAMENTO LTDA.', '0');
INSERT INTO public.banco (codigobanco, nomebanco, postobeneficiario) VALUES (598, 'KONECT SOCIEDADE DE CRÉDITO DIRETO S/A', '0');
INSERT INTO public.banco (codigobanco, nomebanco, postobeneficiario) VALUES (599, 'AGORACRED S/A SOCIEDADE DE CRÉDITO, FINANCIAMENTO E INVESTIM', '0');
INSERT INTO public.banco (codigobanco, nomebanco, postobeneficiario) VALUES (600, 'Banco Luso Brasileiro S.A.', '0');
INSERT INTO public.banco (codigobanco, nomebanco, postobeneficiario) VALUES (604, 'Banco Industrial do Brasil S.A.', '0');
INSERT INTO public.banco (codigobanco, nomebanco, postobeneficiario) VALUES (610, 'Banco VR S.A.', '0');
INSERT INTO public.banco (codigobanco, nomebanco, postobeneficiario) VALUES (611, 'Banco Paulista S.A.', '0');
INSERT INTO public.banco (codigobanco, nomebanco, postobeneficiario) VALUES (612, 'Banco Guanabara S.A.', '0');
INSERT INTO public.banco (codigobanco, nomebanco, postobeneficiario) VALUES (613, 'Omni Banco S.A.', '0');
INSERT INTO public.banco (codigobanco, nomebanco, postobeneficiario) VALUES (614, 'SANTS SOCIEDADE DE CRÉDITO DIRETO S.A.', '0');
INSERT INTO public.banco (codigobanco, nomebanco, postobeneficiario) VALUES (615, 'SMART SOLUTIONS GROUP INSTITUICAO DE PAGAMENTO LTDA', '0');
INSERT INTO public.banco (codigobanco, nomebanco, postobeneficiario) VALUES (619, 'TRIO INSTITUICAO DE PAGAMENTO LTDA.', '0');
INSERT INTO public.banco (codigobanco, nomebanco, postobeneficiario) VALUES (620, 'REVOLUT SOCIEDADE DE CRÉDITO DIRETO S.A.', '0');
INSERT INTO public.banco (codigobanco, nomebanco, postobeneficiario) VALUES (623, 'Banco Pan S.A.', '0');
INSERT INTO public.banco (codigobanco, nomebanco, postobeneficiario) VALUES (626, 'BANCO C6 CONSIGNADO S.A.', '0');
INSERT INTO public.banco (codigobanco, nomebanco, postobeneficiario) VALUES (630, 'BANCO BLUEBANK S.A.', '0');
INSERT INTO public.banco (codigobanco, nomebanco, postobeneficiario) VALUES (632, 'Z-ON SOCIEDADE DE CRÉDITO DIRETO S.A.', '0');
INSERT INTO public.banco (codigobanco, nomebanco, postobeneficiario) VALUES (633, 'Banco Rendimento S.A.', '0');
INSERT INTO public.banco (codigobanco, nomebanco, postobeneficiario) VALUES (634, 'BANCO TRIANGULO S.A.', '0');
INSERT INTO public.banco (codigobanco, nomebanco, postobeneficiario) VALUES (636, 'GIRO - SOCIEDADE DE CRÉDITO DIRETO S/A', '0');
INSERT INTO public.banco (codigobanco, nomebanco, postobeneficiario) VALUES (637, 'BANCO SOFISA S.A.', '0');
INSERT INTO public.banco (codigobanco, nomebanco, postobeneficiario) VALUES (643, 'Banco Pine S.A.', '0');
INSERT INTO public.banco (codigobanco, nomebanco, postobeneficiario) VALUES (644, '321 SOCIEDADE DE CRÉDITO DIRETO S.A.', '0');
INSERT INTO public.banco (codigobanco, nomebanco, postobeneficiario) VALUES (646, 'DM FINANCEIRA S.A. - CRÉDITO, FINANCIAMENTO E INVESTIMENTO', '0');
INSERT INTO public.banco (codigobanco, nomebanco, postobeneficiario) VALUES (651, 'PAGARE INSTITUICAO DE PAGAMENTO S.A.', '0');
INSERT INTO public.banco (codigobanco, nomebanco, postobeneficiario) VALUES (653, 'BANCO PLENO S.A.', '0');
INSERT INTO public.banco (codigobanco, nomebanco, postobeneficiario) VALUES (654, 'BANCO DIGIMAIS S.A.', '0');
INSERT INTO public.banco (codigobanco, nomebanco, postobeneficiario) VALUES (655, 'Banco Votorantim S.A.', '0');
INSERT INTO public.banco (codigobanco, nomebanco, postobeneficiario) VALUES (659, 'ONEKEY PAYMENTS INSTITUICAO DE PAGAMENTO SA', '0');
INSERT INTO public.banco (codigobanco, nomebanco, postobeneficiario) VALUES (660, 'PAGME INSTITUIÇÃO DE PAGAMENTO LTDA.', '0');
INSERT INTO public.banco (codigobanco, nomebanco, postobeneficiario) VALUES (661, 'FREEX CORRETORA DE CAMBIO S.A.', '0');
INSERT INTO public.banco (codigobanco, nomebanco, postobeneficiario) VALUES (662, 'WE PAY OUT INSTITUICAO DE PAGAMENTO LTDA.', '0');
INSERT INTO public.banco (codigobanco, nomebanco, postobeneficiario) VALUES (663, 'ACTUAL DISTRIBUIDORA DE TÍTULOS E VALORES MOBILIÁRIOS S.A.', '0');
INSERT INTO public.banco (codigobanco, nomebanco, postobeneficiario) VALUES (664, 'EAGLE INSTITUICAO DE PAGAMENTO LTDA.', '0');
INSERT INTO public.banco (codigobanco, nomebanco, postobeneficiario) VALUES (665, 'STARK BANK S.A. - INSTITUICAO DE PAGAMENTO', '0');
INSERT INTO public.banco (codigobanco, nomebanco, postobeneficiario) VALUES (667, 'LIQUIDO INSTITUICAO DE PAGAMENTO LTDA', '0');
INSERT INTO public.banco (codigobanco, nomebanco, postobeneficiario) VALUES (668, 'VIA CAPITAL - SOCIEDADE DE CRÉDITO DIRETO S/A', '0');
INSERT INTO public.banco (codigobanco, nomebanco, postobeneficiario) VALUES (670, 'IP4Y INSTITUICAO DE PAGAMENTO LTDA', '0');
INSERT INTO public.banco (codigobanco, nomebanco, postobeneficiario) VALUES (671, 'ZERO INSTITUIÇÃO DE PAGAMENTO S.A.', '0');
INSERT INTO public.banco (codigobanco, nomebanco, postobeneficiario) VALUES (672, 'STONE SOCIEDADE DE CREDITO, FINANCIAMENTO E INVESTIMENTO S.A', '0');
INSERT INTO public.banco (codigobanco, nomebanco, postobeneficiario) VALUES (673, 'COOPERATIVA DE CRÉDITO RURAL DO AGRESTE ALAGOANO - COOPERAGR', '0');
INSERT INTO public.banco (codigobanco, nomebanco, postobeneficiario) VALUES (674, 'HINOVA PAY INSTITUICAO DE PAGAMENTO S.A.', '0');
INSERT INTO public.banco (codigobanco, nomebanco, postobeneficiario) VALUES (675, 'BANQI INSTITUICAO DE PAGAMENTO LTDA.', '0');
INSERT INTO public.banco (codigobanco, nomebanco, postobeneficiario) VALUES (676, 'DUFRIO FINANCEIRA, CRÉDITO, FINANCIAMENTO E INVESTIMENTOS S.', '0');
INSERT INTO public.banco (codigobanco, nomebanco, postobeneficiario) VALUES (678, 'FIDEM SOCIEDADE DE CRÉDITO DIRETO S/A', '0');
INSERT INTO public.banco (codigobanco, nomebanco, postobeneficiario) VALUES (679, 'PAY INSTITUICAO DE PAGAMENTO S.A.', '0');
INSERT INTO public.banco (codigobanco, nomebanco, postobeneficiario) VALUES (680, 'DELTA GLOBAL SOCIEDADE DE CRÉDITO DIRETO S.A.', '0');
INSERT INTO public.banco (codigobanco, nomebanco, postobeneficiario) VALUES (681, 'MT INSTITUICAO DE PAGAMENTO SA', '0');
INSERT INTO public.banco (codigobanco, nomebanco, postobeneficiario) VALUES (682, 'MONERY INSTITUICAO DE PAGAMENTO S.A.', '0');
INSERT INTO public.banco (codigobanco, nomebanco, postobeneficiario) VALUES (684, 'HARMOS S.A. - SOCIEDADE DE CRÉDITO, FINANCIAMENTO E INVESTIM', '0');
INSERT INTO public.banco (codigobanco, nomebanco, postobeneficiario) VALUES (685, 'TYCOON TECHNOLOGY INSTITUICAO DE PAGAMENTO S.A', '0');
INSERT INTO public.banco (codigobanco, nomebanco, postobeneficiario) VALUES (686, 'BIZ INSTITUIÇÃO DE PAGAMENTO S.A.', '0');
INSERT INTO public.banco (codigobanco, nomebanco, postobeneficiario) VALUES (687, 'INCO SOCIEDADE DE EMPRÉSTIMO ENTRE PESSOAS S.A.', '0');
INSERT INTO public.banco (codigobanco, nomebanco, postobeneficiario) VALUES (688, 'KIKAI SOCIEDADE DE CRÉDITO DIRETO S.A.', '0');
INSERT INTO public.banco (codigobanco, nomebanco, postobeneficiario) VALUES (689, 'NVIO BRASIL SOCIEDADE DE CRÉDITO DIRETO S.A.', '0');
INSERT INTO public.banco (codigobanco, nomebanco, postobeneficiario) VALUES (690, 'BK INSTITUIÇÃO DE PAGAMENTO S.A.', '0');
INSERT INTO public.banco (codigobanco, nomebanco, postobeneficiario) VALUES (692, 'SQUID SOCIEDADE DE CRÉDITO DIRETO S.A.', '0');
INSERT INTO public.banco (codigobanco, nomebanco, postobeneficiario) VALUES (693, 'EFEX INSTITUIÇÃO DE PAGAMENTO S.A.', '0');
INSERT INTO public.banco (codigobanco, nomebanco, postobeneficiario) VALUES (694, 'WOOVI INSTITUICAO DE PAGAMENTO LTDA', '0');
INSERT INTO public.banco (codigobanco, nomebanco, postobeneficiario) VALUES (695, 'BEES INSTITUICAO DE PAGAMENTO LTDA.', '0');
INSERT INTO public.banco (codigobanco, nomebanco, postobeneficiario) VALUES (698, 'BIT SOCIEDADE DE CRÉDITO DIRETO S.A.', '0');
INSERT INTO public.banco (codigobanco, nomebanco, postobeneficiario) VALUES (699, 'BFC SOCIEDADE DE CRÉDITO DIRETO S.A.', '0');
INSERT INTO public.banco (codigobanco, nomebanco, postobeneficiario) VALUES (701, 'INTEGRAÇÃO DE CRÉDITO E COBRANÇA SOCIEDADE DE CRÉDITO DIRETO', '0');
INSERT INTO public.banco (codigobanco, nomebanco, postobeneficiario) VALUES (703, 'GETNET ADQUIRÊNCIA E SERVIÇOS PARA MEIOS DE PAGAMENTO S.A. I', '0');
INSERT INTO public.banco (codigobanco, nomebanco, postobeneficiario) VALUES (704, 'FEATBANK INSTITUICAO DE PAGAMENTO LTDA', '0');
INSERT INTO public.banco (codigobanco, nomebanco, postobeneficiario) VALUES (707, 'Banco Daycoval S.A.', '0');
INSERT INTO public.banco (codigobanco, nomebanco, postobeneficiario) VALUES (708, 'BANCO INDUSCRED DE INVESTIMENTO S.A.', '0');
INSERT INTO public.banco (codigobanco, nomebanco, postobeneficiario) VALUES (712, 'OURIBANK S.A. BANCO MÚLTIPLO', '0');
INSERT INTO public.banco (codigobanco, nomebanco, postobeneficiario) VALUES (714, 'FINAMAX S.A. - CREDITO, FINANCIAMENTO E INVESTIMENTO', '0');
INSERT INTO public.banco (codigobanco, nomebanco, postobeneficiario) VALUES (719, 'BANCO MASTER MÚLTIPLO S.A.', '0');
INSERT INTO public.banco (codigobanco, nomebanco, postobeneficiario) VALUES (720, 'BANCO RNX S.A.', '0');
INSERT INTO public.banco (codigobanco, nomebanco, postobeneficiario) VALUES (741, 'BANCO RIBEIRAO PRETO S.A.', '0');
INSERT INTO public.banco (codigobanco, nomebanco, postobeneficiario) VALUES (743, 'Banco Semear S.A.', '0');
INSERT INTO public.banco (codigobanco, nomebanco, postobeneficiario) VALUES (745, 'Banco Citibank S.A.', '0');
INSERT INTO public.banco (codigobanco, nomebanco, postobeneficiario) VALUES (747, 'Banco Rabobank International Brasil S.A.', '0');
INSERT INTO public.banco (codigobanco, nomebanco, postobeneficiario) VALUES (751, 'Scotiabank Brasil S.A. Banco Múltiplo', '0');
INSERT INTO public.banco (codigobanco, nomebanco, postobeneficiario) VALUES (752, 'Banco BNP Paribas Brasil S.A.', '0');
INSERT INTO public.banco (codigobanco, nomebanco, postobeneficiario) VALUES (753, 'Novo Banco Continental S.A. - Banco Múltiplo', '0');
INSERT INTO public.banco (codigobanco, nomebanco, postobeneficiario) VALUES (754, 'Banco Sistema S.A.', '0');
INSERT INTO public.banco (codigobanco, nomebanco, postobeneficiario) VALUES (755, 'Bank of America Merrill Lynch Banco Múltiplo S.A.', '0');
INSERT INTO public.banco (codigobanco, nomebanco, postobeneficiario) VALUES (756, 'BANCO COOPERATIVO SICOOB S.A. - BANCO SICOOB', '0');
INSERT INTO public.banco (codigobanco, nomebanco, postobeneficiario) VALUES (757, 'BANCO KEB HANA DO BRASIL S.A.', '0');
INSERT INTO public.banco (codigobanco, nomebanco, postobeneficiario) VALUES (759, 'BANSUR JM SOCIEDADE DE CRÉDITO DIRETO S/A', '0');
INSERT INTO public.banco (codigobanco, nomebanco, postobeneficiario) VALUES (760, 'EMCASH SERVIÇOS FINANCEIROS SOCIEDADE DE EMPRÉSTIMO ENTRE PE', '0');
INSERT INTO public.banco (codigobanco, nomebanco, postobeneficiario) VALUES (761, 'URBANO S.A. - SOCIEDADE DE CRÉDITO, FINANCIAMENTO E INVESTIM', '0');
INSERT INTO public.banco (codigobanco, nomebanco, postobeneficiario) VALUES (762, 'OPPENS SOCIEDADE DE EMPRESTIMO ENTRE PESSOAS S.A', '0');
INSERT INTO public.banco (codigobanco, nomebanco, postobeneficiario) VALUES (763, 'VUE INSTITUIÇÃO DE PAGAMENTO S.A.', '0');
INSERT INTO public.banco (codigobanco, nomebanco, postobeneficiario) VALUES (764, 'INDEPENDÊNCIA COOPERATIVA DE CRÉDITO E INVESTIMENTO - INDEPE', '0');
INSERT INTO public.banco (codigobanco, nomebanco, postobeneficiario) VALUES (766, 'LB PAY INSTITUIÇÃO DE PAGAMENTO LTDA', '0');
INSERT INTO public.banco (codigobanco, nomebanco, postobeneficiario) VALUES (768, 'BECKER FINANCEIRA S.A. - CRÉDITO, FINANCIAMENTO E INVESTIMEN', '0');
INSERT INTO public.banco (codigobanco, nomebanco, postobeneficiario) VALUES (769, '99PAY INSTITUICAO DE PAGAMENTO S.A.', '0');
INSERT INTO public.banco (codigobanco, nomebanco, postobeneficiario) VALUES (772, 'COOPERATIVA DE CRÉDITO MÚTUO DOS EMPREGADOS DO CENTRO UNIVER', '0');
INSERT INTO public.banco (codigobanco, nomebanco, postobeneficiario) VALUES (748, 'SICREDI', '0');
INSERT INTO public.banco (codigobanco, nomebanco, postobeneficiario) VALUES (1, 'Banco do Brasil', '0');


--
-- Data for Name: boleto; Type: TABLE DATA; Schema: public; Owner: -
--



--
-- Data for Name: caixa; Type: TABLE DATA; Schema: public; Owner: -
--



--
-- Data for Name: caixaconta; Type: TABLE DATA; Schema: public; Owner: -
--

INSERT INTO public.caixaconta (codigocaixaconta, descrcaixaconta, codigocaixaplano, codigobanco, numeroagencia, postobeneficiario, numeroconta, digitoconta, taxamultaconta, taxajuroconta, tarifabancaria, numeroconvenio, numeroconvenioremessa, codigocedente, numeroarqrem) VALUES (7, 'Sicredi', NULL, 748, 123, NULL, 98765, '1', 2.00, 3.00, 1.50, '1', NULL, '12345', 40);
INSERT INTO public.caixaconta (codigocaixaconta, descrcaixaconta, codigocaixaplano, codigobanco, numeroagencia, postobeneficiario, numeroconta, digitoconta, taxamultaconta, taxajuroconta, tarifabancaria, numeroconvenio, numeroconvenioremessa, codigocedente, numeroarqrem) VALUES (8, 'Sicoob', NULL, 1, 3069, NULL, 123456, '9', 0.00, 0.00, 0.00, '3294860', '3294860', NULL, 7);


--
-- Data for Name: caixaitem; Type: TABLE DATA; Schema: public; Owner: -
--



--
-- Data for Name: campoissestab; Type: TABLE DATA; Schema: public; Owner: -
--



--
-- Data for Name: centrocusto; Type: TABLE DATA; Schema: public; Owner: -
--



--
-- Data for Name: certificadoescrit; Type: TABLE DATA; Schema: public; Owner: -
--



--
-- Data for Name: cfgempresafis; Type: TABLE DATA; Schema: public; Owner: -
--

INSERT INTO public.cfgempresafis (codigoempresa, codigoestab, datainicial, formaduplicataparcela) VALUES (1, 1, NULL, 1);


--
-- Data for Name: cfgescritorio; Type: TABLE DATA; Schema: public; Owner: -
--

INSERT INTO public.cfgescritorio (codigoescrit, descrpadraoservicos, valorservico, opcaoenviobasecalculo, aliquotaisspadrao, deduzirressarcimentos, somardescontos, serierps, tipotributacaoissapidocfis, respretencaoissapidocfis, exigibilidadeapidocfis, situacaotributariaissapidocfis, situacaotributariaipm, tipotributacaoissretido, responsavelretencaoiss, naturezaoperacao, optantesimplesapidocfis, regimesimplesapidocfis, regimeespecialtributapidocfis, regimeespecialtributacao, optantesimplesnacional, naturezatributacao, regimeapuracaotributaria, codigotribmunicsimplesnacional, naturezaoperacaomunicipio, incentivadorcultural, codsittributpiscofinsapidocfis, numerocadmobcontrib, numerolote, aedfescrit, usaleitransparencia, codigoservicoibpt, codigoleitransp, usaaliquotapadraotransp, aliquotapadraotransp, valorliquidotransp, leitranspitemns, contabiliza, codigohistctbcliente, complhistctbcliente, codigohistctbclientereceb, complhistctbclientereceb, codigohistctbforn, complhistctbforn, codigohistctbfornreceb, complhistctbfornreceb, integrarrctocaixa, codigohistcred, complhistcred, codigohistcontcred, complhistcontcred, codigocaixaplanorctomulta, codigohistmultarec, codigocaixaplanorctojuro, codigohistjurosrec, codigocaixaplanorctodcto, codigohistdescontorec, codigocaixaplanorctotarifa, codigohisttarifasrec, codigoservicoescrittroco, codigohisttrocorec, codigocontairrf, codigohistirrf, codigocontacsll, codigohistcsll, codigocontapis, codigohistpis, codigocontacofins, codigohistcofins, codigocontaiss, codigohistiss, codigocontainss, codigohistinss, aliqiss, codigoimpostoiss, variacaoimpostoiss, aliqirrf, codigoimpostoirrf, variacaoimpostoirrf, codigotabctbfinirrf, aliqinss, codigoimpostoinss, variacaoimpostoinss, codigotabctbfininss, valorminimoinss, aliqcsll, codigoimpostocsll, variacaoimpostocsll, codigotabctbfincsll, aliqpis, codigoimpostopis, variacaoimpostopis, codigotabctbfinpis, aliqcofins, codigoimpostocofins, variacaoimpostocofins, codigotabctbfincofins, codigoimpostopiscofinscsll, variacaoimpostopiscofinscsll, codigotabctbfinissretido, limitepisconfinscsll, valorminimoimpfederal, detalhaservicosnf, integrarpgtocaixa, codigocaixaplanopgto, codigocaixaplanopgtojuro, codigocaixaplanopgtomulta, codigocaixaplanopgtodcto) VALUES (12, NULL, 2, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, '0', NULL, NULL, NULL, NULL, '0', NULL, NULL, '0', NULL, '0', NULL, '0', NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, '1', 1, NULL, 1, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, 2.0000, NULL, NULL, 0.00, NULL, NULL, NULL, 0.00, NULL, NULL, NULL, 29.00, 0.00, NULL, NULL, NULL, 0.00, NULL, NULL, NULL, 0.00, NULL, NULL, NULL, NULL, NULL, NULL, 10.00, 10.00, 0, '0', NULL, NULL, NULL, NULL);
INSERT INTO public.cfgescritorio (codigoescrit, descrpadraoservicos, valorservico, opcaoenviobasecalculo, aliquotaisspadrao, deduzirressarcimentos, somardescontos, serierps, tipotributacaoissapidocfis, respretencaoissapidocfis, exigibilidadeapidocfis, situacaotributariaissapidocfis, situacaotributariaipm, tipotributacaoissretido, responsavelretencaoiss, naturezaoperacao, optantesimplesapidocfis, regimesimplesapidocfis, regimeespecialtributapidocfis, regimeespecialtributacao, optantesimplesnacional, naturezatributacao, regimeapuracaotributaria, codigotribmunicsimplesnacional, naturezaoperacaomunicipio, incentivadorcultural, codsittributpiscofinsapidocfis, numerocadmobcontrib, numerolote, aedfescrit, usaleitransparencia, codigoservicoibpt, codigoleitransp, usaaliquotapadraotransp, aliquotapadraotransp, valorliquidotransp, leitranspitemns, contabiliza, codigohistctbcliente, complhistctbcliente, codigohistctbclientereceb, complhistctbclientereceb, codigohistctbforn, complhistctbforn, codigohistctbfornreceb, complhistctbfornreceb, integrarrctocaixa, codigohistcred, complhistcred, codigohistcontcred, complhistcontcred, codigocaixaplanorctomulta, codigohistmultarec, codigocaixaplanorctojuro, codigohistjurosrec, codigocaixaplanorctodcto, codigohistdescontorec, codigocaixaplanorctotarifa, codigohisttarifasrec, codigoservicoescrittroco, codigohisttrocorec, codigocontairrf, codigohistirrf, codigocontacsll, codigohistcsll, codigocontapis, codigohistpis, codigocontacofins, codigohistcofins, codigocontaiss, codigohistiss, codigocontainss, codigohistinss, aliqiss, codigoimpostoiss, variacaoimpostoiss, aliqirrf, codigoimpostoirrf, variacaoimpostoirrf, codigotabctbfinirrf, aliqinss, codigoimpostoinss, variacaoimpostoinss, codigotabctbfininss, valorminimoinss, aliqcsll, codigoimpostocsll, variacaoimpostocsll, codigotabctbfincsll, aliqpis, codigoimpostopis, variacaoimpostopis, codigotabctbfinpis, aliqcofins, codigoimpostocofins, variacaoimpostocofins, codigotabctbfincofins, codigoimpostopiscofinscsll, variacaoimpostopiscofinscsll, codigotabctbfinissretido, limitepisconfinscsll, valorminimoimpfederal, detalhaservicosnf, integrarpgtocaixa, codigocaixaplanopgto, codigocaixaplanopgtojuro, codigocaixaplanopgtomulta, codigocaixaplanopgtodcto) VALUES (1, NULL, 2, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, '0', NULL, NULL, NULL, NULL, '0', NULL, NULL, '0', NULL, '0', NULL, '1', 10, 'NF [NUMNOT].', 11, 'Rec [NUMNOT].', NULL, NULL, NULL, NULL, '1', 1, NULL, 1, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, 0.0000, NULL, NULL, 0.00, NULL, NULL, NULL, 0.00, NULL, NULL, NULL, 29.00, 0.00, NULL, NULL, NULL, 0.00, NULL, NULL, NULL, 0.00, NULL, NULL, NULL, NULL, NULL, NULL, 10.00, 10.00, 0, '0', NULL, NULL, NULL, NULL);
INSERT INTO public.cfgescritorio (codigoescrit, descrpadraoservicos, valorservico, opcaoenviobasecalculo, aliquotaisspadrao, deduzirressarcimentos, somardescontos, serierps, tipotributacaoissapidocfis, respretencaoissapidocfis, exigibilidadeapidocfis, situacaotributariaissapidocfis, situacaotributariaipm, tipotributacaoissretido, responsavelretencaoiss, naturezaoperacao, optantesimplesapidocfis, regimesimplesapidocfis, regimeespecialtributapidocfis, regimeespecialtributacao, optantesimplesnacional, naturezatributacao, regimeapuracaotributaria, codigotribmunicsimplesnacional, naturezaoperacaomunicipio, incentivadorcultural, codsittributpiscofinsapidocfis, numerocadmobcontrib, numerolote, aedfescrit, usaleitransparencia, codigoservicoibpt, codigoleitransp, usaaliquotapadraotransp, aliquotapadraotransp, valorliquidotransp, leitranspitemns, contabiliza, codigohistctbcliente, complhistctbcliente, codigohistctbclientereceb, complhistctbclientereceb, codigohistctbforn, complhistctbforn, codigohistctbfornreceb, complhistctbfornreceb, integrarrctocaixa, codigohistcred, complhistcred, codigohistcontcred, complhistcontcred, codigocaixaplanorctomulta, codigohistmultarec, codigocaixaplanorctojuro, codigohistjurosrec, codigocaixaplanorctodcto, codigohistdescontorec, codigocaixaplanorctotarifa, codigohisttarifasrec, codigoservicoescrittroco, codigohisttrocorec, codigocontairrf, codigohistirrf, codigocontacsll, codigohistcsll, codigocontapis, codigohistpis, codigocontacofins, codigohistcofins, codigocontaiss, codigohistiss, codigocontainss, codigohistinss, aliqiss, codigoimpostoiss, variacaoimpostoiss, aliqirrf, codigoimpostoirrf, variacaoimpostoirrf, codigotabctbfinirrf, aliqinss, codigoimpostoinss, variacaoimpostoinss, codigotabctbfininss, valorminimoinss, aliqcsll, codigoimpostocsll, variacaoimpostocsll, codigotabctbfincsll, aliqpis, codigoimpostopis, variacaoimpostopis, codigotabctbfinpis, aliqcofins, codigoimpostocofins, variacaoimpostocofins, codigotabctbfincofins, codigoimpostopiscofinscsll, variacaoimpostopiscofinscsll, codigotabctbfinissretido, limitepisconfinscsll, valorminimoimpfederal, detalhaservicosnf, integrarpgtocaixa, codigocaixaplanopgto, codigocaixaplanopgtojuro, codigocaixaplanopgtomulta, codigocaixaplanopgtodcto) VALUES (3, NULL, 2, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, '0', NULL, NULL, NULL, NULL, '0', NULL, NULL, '0', NULL, '0', NULL, '0', NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, '1', 1, NULL, 1, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, 0.0000, NULL, NULL, 0.00, NULL, NULL, NULL, 0.00, NULL, NULL, NULL, 0.00, 0.00, NULL, NULL, NULL, 0.00, NULL, NULL, NULL, 0.00, NULL, NULL, NULL, NULL, NULL, NULL, 10.00, 10.00, 1, '0', NULL, NULL, NULL, NULL);
INSERT INTO public.cfgescritorio (codigoescrit, descrpadraoservicos, valorservico, opcaoenviobasecalculo, aliquotaisspadrao, deduzirressarcimentos, somardescontos, serierps, tipotributacaoissapidocfis, respretencaoissapidocfis, exigibilidadeapidocfis, situacaotributariaissapidocfis, situacaotributariaipm, tipotributacaoissretido, responsavelretencaoiss, naturezaoperacao, optantesimplesapidocfis, regimesimplesapidocfis, regimeespecialtributapidocfis, regimeespecialtributacao, optantesimplesnacional, naturezatributacao, regimeapuracaotributaria, codigotribmunicsimplesnacional, naturezaoperacaomunicipio, incentivadorcultural, codsittributpiscofinsapidocfis, numerocadmobcontrib, numerolote, aedfescrit, usaleitransparencia, codigoservicoibpt, codigoleitransp, usaaliquotapadraotransp, aliquotapadraotransp, valorliquidotransp, leitranspitemns, contabiliza, codigohistctbcliente, complhistctbcliente, codigohistctbclientereceb, complhistctbclientereceb, codigohistctbforn, complhistctbforn, codigohistctbfornreceb, complhistctbfornreceb, integrarrctocaixa, codigohistcred, complhistcred, codigohistcontcred, complhistcontcred, codigocaixaplanorctomulta, codigohistmultarec, codigocaixaplanorctojuro, codigohistjurosrec, codigocaixaplanorctodcto, codigohistdescontorec, codigocaixaplanorctotarifa, codigohisttarifasrec, codigoservicoescrittroco, codigohisttrocorec, codigocontairrf, codigohistirrf, codigocontacsll, codigohistcsll, codigocontapis, codigohistpis, codigocontacofins, codigohistcofins, codigocontaiss, codigohistiss, codigocontainss, codigohistinss, aliqiss, codigoimpostoiss, variacaoimpostoiss, aliqirrf, codigoimpostoirrf, variacaoimpostoirrf, codigotabctbfinirrf, aliqinss, codigoimpostoinss, variacaoimpostoinss, codigotabctbfininss, valorminimoinss, aliqcsll, codigoimpostocsll, variacaoimpostocsll, codigotabctbfincsll, aliqpis, codigoimpostopis, variacaoimpostopis, codigotabctbfinpis, aliqcofins, codigoimpostocofins, variacaoimpostocofins, codigotabctbfincofins, codigoimpostopiscofinscsll, variacaoimpostopiscofinscsll, codigotabctbfinissretido, limitepisconfinscsll, valorminimoimpfederal, detalhaservicosnf, integrarpgtocaixa, codigocaixaplanopgto, codigocaixaplanopgtojuro, codigocaixaplanopgtomulta, codigocaixaplanopgtodcto) VALUES (2, NULL, 2, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, '0', NULL, NULL, NULL, NULL, '0', NULL, NULL, '0', NULL, '0', NULL, '0', NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, '0', 1, NULL, 1, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, 0.0000, NULL, NULL, 0.00, NULL, NULL, NULL, 0.00, NULL, NULL, NULL, 29.00, 0.00, NULL, NULL, NULL, 0.00, NULL, NULL, NULL, 0.00, NULL, NULL, NULL, NULL, NULL, NULL, 10.00, 10.00, 0, '0', NULL, NULL, NULL, NULL);


--
-- Data for Name: cfgnfse; Type: TABLE DATA; Schema: public; Owner: -
--



--
-- Data for Name: cfgplanoespec; Type: TABLE DATA; Schema: public; Owner: -
--

INSERT INTO public.cfgplanoespec (codigoempresa, codigogrupessoa, mascgrupo1, mascgrupo2, mascgrupo3, mascgrupo4, mascgrupo5, mascgrupo6, mascgrupo7, mascgrupo8, mascgrupo9) VALUES (3, 210, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL);


--
-- Data for Name: cfop; Type: TABLE DATA; Schema: public; Owner: -
--

INSERT INTO public.cfop (codigoempresa, codigoestab, codigocfop, descrcfop, codigotabctbfisvlrcontabil) VALUES (1, 1, 5933, NULL, 33);


--
-- Data for Name: chequedetalhe; Type: TABLE DATA; Schema: public; Owner: -
--



--
-- Data for Name: cliente; Type: TABLE DATA; Schema: public; Owner: -
--

INSERT INTO public.cliente (codigocliente, razaosocialcliente, nomefantasiacliente, tipoinscr, inscrfederal, inscrestad, inscrprod, produtrural, emailcliente, databaixacliente, clienteativo, codigorevenda, codigoempresa, codigoestab, codigopessoa, logradcliente, enderecocliente, numendercliente, complendercliente, bairroendercliente, cependercliente, siglaestado, codigomunic, dddfonecliente, numerofonecliente, dddfaxcliente, numerofaxcliente, datainicioativcliente, paginainternetcliente, situacaocliente, observbaixacliente) VALUES (10, 'Cliente Ação Ltda', NULL, 2, NULL, 'ISENTO', NULL, '0', NULL, NULL, '1', NULL, NULL, NULL, NULL, NULL, 'Rua das Flores', NULL, NULL, 'Centro', '88100-000', 'SC', 137, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL);
INSERT INTO public.cliente (codigocliente, razaosocialcliente, nomefantasiacliente, tipoinscr, inscrfederal, inscrestad, inscrprod, produtrural, emailcliente, databaixacliente, clienteativo, codigorevenda, codigoempresa, codigoestab, codigopessoa, logradcliente, enderecocliente, numendercliente, complendercliente, bairroendercliente, cependercliente, siglaestado, codigomunic, dddfonecliente, numerofonecliente, dddfaxcliente, numerofaxcliente, datainicioativcliente, paginainternetcliente, situacaocliente, observbaixacliente) VALUES (11, 'Cliente Zeros Ltda', NULL, 2, '00.000.000/0000-00', 'ISENTO', NULL, '0', NULL, NULL, '1', NULL, NULL, NULL, NULL, NULL, 'Rua das Flores', NULL, NULL, 'Centro', '88100-000', 'SC', 137, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL);
INSERT INTO public.cliente (codigocliente, razaosocialcliente, nomefantasiacliente, tipoinscr, inscrfederal, inscrestad, inscrprod, produtrural, emailcliente, databaixacliente, clienteativo, codigorevenda, codigoempresa, codigoestab, codigopessoa, logradcliente, enderecocliente, numendercliente, complendercliente, bairroendercliente, cependercliente, siglaestado, codigomunic, dddfonecliente, numerofonecliente, dddfaxcliente, numerofaxcliente, datainicioativcliente, paginainternetcliente, situacaocliente, observbaixacliente) VALUES (15, 'Maria Souza', NULL, 2, '12345678909', 'ISENTO', NULL, '0', NULL, NULL, '1', NULL, NULL, NULL, NULL, NULL, 'Rua das Flores', NULL, NULL, 'Centro', '88100-000', 'PR', 69, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL);
INSERT INTO public.cliente (codigocliente, razaosocialcliente, nomefantasiacliente, tipoinscr, inscrfederal, inscrestad, inscrprod, produtrural, emailcliente, databaixacliente, clienteativo, codigorevenda, codigoempresa, codigoestab, codigopessoa, logradcliente, enderecocliente, numendercliente, complendercliente, bairroendercliente, cependercliente, siglaestado, codigomunic, dddfonecliente, numerofonecliente, dddfaxcliente, numerofaxcliente, datainicioativcliente, paginainternetcliente, situacaocliente, observbaixacliente) VALUES (18, 'Cliente Um Ltda', NULL, NULL, NULL, NULL, NULL, '0', NULL, NULL, '1', NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL);
INSERT INTO public.cliente (codigocliente, razaosocialcliente, nomefantasiacliente, tipoinscr, inscrfederal, inscrestad, inscrprod, produtrural, emailcliente, databaixacliente, clienteativo, codigorevenda, codigoempresa, codigoestab, codigopessoa, logradcliente, enderecocliente, numendercliente, complendercliente, bairroendercliente, cependercliente, siglaestado, codigomunic, dddfonecliente, numerofonecliente, dddfaxcliente, numerofaxcliente, datainicioativcliente, paginainternetcliente, situacaocliente, observbaixacliente) VALUES (19, 'Cliente 19', NULL, NULL, NULL, NULL, NULL, '0', NULL, NULL, '1', NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL);
INSERT INTO public.cliente (codigocliente, razaosocialcliente, nomefantasiacliente, tipoinscr, inscrfederal, inscrestad, inscrprod, produtrural, emailcliente, databaixacliente, clienteativo, codigorevenda, codigoempresa, codigoestab, codigopessoa, logradcliente, enderecocliente, numendercliente, complendercliente, bairroendercliente, cependercliente, siglaestado, codigomunic, dddfonecliente, numerofonecliente, dddfaxcliente, numerofaxcliente, datainicioativcliente, paginainternetcliente, situacaocliente, observbaixacliente) VALUES (20, 'Cliente 20', NULL, NULL, NULL, NULL, NULL, '0', NULL, NULL, '1', NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL);
INSERT INTO public.cliente (codigocliente, razaosocialcliente, nomefantasiacliente, tipoinscr, inscrfederal, inscrestad, inscrprod, produtrural, emailcliente, databaixacliente, clienteativo, codigorevenda, codigoempresa, codigoestab, codigopessoa, logradcliente, enderecocliente, numendercliente, complendercliente, bairroendercliente, cependercliente, siglaestado, codigomunic, dddfonecliente, numerofonecliente, dddfaxcliente, numerofaxcliente, datainicioativcliente, paginainternetcliente, situacaocliente, observbaixacliente) VALUES (14, 'Cliente Máscara Comércio Ltda', NULL, 2, '22.222.222/0001-22', 'ISENTO', NULL, '0', NULL, NULL, '1', NULL, NULL, NULL, NULL, NULL, 'Rua das Flores', NULL, NULL, 'Centro', '88100-000', 'SC', 137, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL);


--
-- Data for Name: clienteapiterceiros; Type: TABLE DATA; Schema: public; Owner: -
--



--
-- Data for Name: clientecobranca; Type: TABLE DATA; Schema: public; Owner: -
--



--
-- Data for Name: clienteservicoescrit; Type: TABLE DATA; Schema: public; Owner: -
--



--
-- Data for Name: cliservdescons; Type: TABLE DATA; Schema: public; Owner: -
--



--
-- Data for Name: consultapersonalizada; Type: TABLE DATA; Schema: public; Owner: -
--



--
-- Data for Name: contapaga; Type: TABLE DATA; Schema: public; Owner: -
--



--
-- Data for Name: contapagar; Type: TABLE DATA; Schema: public; Owner: -
--



--
-- Data for Name: contareceber; Type: TABLE DATA; Schema: public; Owner: -
--

INSERT INTO public.contareceber (codigoescrit, numerodctocr, codigocliente, seriens, numerons, dataemissaocr, datavctocr, valorcr, codigocaixaplano, statuscr, observcr, codigocaixaconta, nossonumero, codigobarra, codigousuario, datahoralcto, origemdado, basecsll, basepis, basecofins, aliqcsll, aliqpis, aliqcofins, valorcsll, valorpis, valorcofins, codigoprotocolo, seqitempro) VALUES (12, '349', 21, 'B', 1, '2024-03-05', '2024-04-05', 500.00, NULL, 2, NULL, NULL, NULL, NULL, 5, '2024-03-05 08:00:00', 1, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL);
INSERT INTO public.contareceber (codigoescrit, numerodctocr, codigocliente, seriens, numerons, dataemissaocr, datavctocr, valorcr, codigocaixaplano, statuscr, observcr, codigocaixaconta, nossonumero, codigobarra, codigousuario, datahoralcto, origemdado, basecsll, basepis, basecofins, aliqcsll, aliqpis, aliqcofins, valorcsll, valorpis, valorcofins, codigoprotocolo, seqitempro) VALUES (2, '101', 10, NULL, NULL, '2024-03-05', '2024-03-01', 100.00, NULL, 3, NULL, 7, 7, NULL, 5, '2024-03-05 08:00:00', 1, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL);
INSERT INTO public.contareceber (codigoescrit, numerodctocr, codigocliente, seriens, numerons, dataemissaocr, datavctocr, valorcr, codigocaixaplano, statuscr, observcr, codigocaixaconta, nossonumero, codigobarra, codigousuario, datahoralcto, origemdado, basecsll, basepis, basecofins, aliqcsll, aliqpis, aliqcofins, valorcsll, valorpis, valorcofins, codigoprotocolo, seqitempro) VALUES (2, '201', 10, NULL, NULL, '2024-03-05', '2024-04-01', 100.00, NULL, 2, NULL, 8, 201, NULL, 5, '2024-03-05 08:00:00', 1, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL);
INSERT INTO public.contareceber (codigoescrit, numerodctocr, codigocliente, seriens, numerons, dataemissaocr, datavctocr, valorcr, codigocaixaplano, statuscr, observcr, codigocaixaconta, nossonumero, codigobarra, codigousuario, datahoralcto, origemdado, basecsll, basepis, basecofins, aliqcsll, aliqpis, aliqcofins, valorcsll, valorpis, valorcofins, codigoprotocolo, seqitempro) VALUES (2, '202', 10, NULL, NULL, '2024-03-05', '2024-04-01', 100.00, NULL, 3, NULL, 8, 202, NULL, 5, '2024-03-05 08:00:00', 1, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL);
INSERT INTO public.contareceber (codigoescrit, numerodctocr, codigocliente, seriens, numerons, dataemissaocr, datavctocr, valorcr, codigocaixaplano, statuscr, observcr, codigocaixaconta, nossonumero, codigobarra, codigousuario, datahoralcto, origemdado, basecsll, basepis, basecofins, aliqcsll, aliqpis, aliqcofins, valorcsll, valorpis, valorcofins, codigoprotocolo, seqitempro) VALUES (3, 'A1', 19, 'A', 1, '2024-01-15', '2024-01-25', 100.00, NULL, 1, NULL, NULL, 0, NULL, 1, '2024-06-20 09:00:00', 1, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL);
INSERT INTO public.contareceber (codigoescrit, numerodctocr, codigocliente, seriens, numerons, dataemissaocr, datavctocr, valorcr, codigocaixaplano, statuscr, observcr, codigocaixaconta, nossonumero, codigobarra, codigousuario, datahoralcto, origemdado, basecsll, basepis, basecofins, aliqcsll, aliqpis, aliqcofins, valorcsll, valorpis, valorcofins, codigoprotocolo, seqitempro) VALUES (3, 'A2', 20, 'A', 2, '2024-01-15', '2024-01-25', 100.00, NULL, 1, NULL, NULL, 0, NULL, 1, '2024-06-20 09:00:00', 1, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL);


--
-- Data for Name: contareceberctb; Type: TABLE DATA; Schema: public; Owner: -
--



--
-- Data for Name: contarecebida; Type: TABLE DATA; Schema: public; Owner: -
--

INSERT INTO public.contarecebida (codigoescrit, numerodctocr, seqcr, datarctocr, valorrctocr, multarctocr, jurorctocr, descontorctocr, valortarifa, observrcto, codigocaixaconta, codigocaixaplanocr, codigocaixaplanocrmulta, codigocaixaplanocrjuro, codigocaixaplanocrdcto, codigocaixaplanotarifa, valordevolver, codigoservicoescritdev, datadevvalor, chaverelaccaixa, codigousuario, datahoralcto, origemdado) VALUES (12, '349', 1, '2024-03-20', 500.00, 0.00, 0.00, 0.00, 0.00, NULL, NULL, NULL, NULL, NULL, NULL, NULL, 0.00, NULL, NULL, NULL, 5, '2024-03-20 08:00:00', 1);
INSERT INTO public.contarecebida (codigoescrit, numerodctocr, seqcr, datarctocr, valorrctocr, multarctocr, jurorctocr, descontorctocr, valortarifa, observrcto, codigocaixaconta, codigocaixaplanocr, codigocaixaplanocrmulta, codigocaixaplanocrjuro, codigocaixaplanocrdcto, codigocaixaplanotarifa, valordevolver, codigoservicoescritdev, datadevvalor, chaverelaccaixa, codigousuario, datahoralcto, origemdado) VALUES (2, '101', 1, '2024-03-15', 100.00, 0.00, 0.00, 0.00, 0.00, NULL, 7, NULL, NULL, NULL, NULL, NULL, 0.00, NULL, NULL, NULL, 1, '2024-06-20 09:00:00', 3);
INSERT INTO public.contarecebida (codigoescrit, numerodctocr, seqcr, datarctocr, valorrctocr, multarctocr, jurorctocr, descontorctocr, valortarifa, observrcto, codigocaixaconta, codigocaixaplanocr, codigocaixaplanocrmulta, codigocaixaplanocrjuro, codigocaixaplanocrdcto, codigocaixaplanotarifa, valordevolver, codigoservicoescritdev, datadevvalor, chaverelaccaixa, codigousuario, datahoralcto, origemdado) VALUES (2, '201', 1, '2024-03-22', 40.00, 0.00, 0.00, 0.00, 0.00, NULL, 8, NULL, NULL, NULL, NULL, NULL, 0.00, NULL, NULL, NULL, 1, '2024-06-20 09:00:00', 3);
INSERT INTO public.contarecebida (codigoescrit, numerodctocr, seqcr, datarctocr, valorrctocr, multarctocr, jurorctocr, descontorctocr, valortarifa, observrcto, codigocaixaconta, codigocaixaplanocr, codigocaixaplanocrmulta, codigocaixaplanocrjuro, codigocaixaplanocrdcto, codigocaixaplanotarifa, valordevolver, codigoservicoescritdev, datadevvalor, chaverelaccaixa, codigousuario, datahoralcto, origemdado) VALUES (2, '202', 1, '2024-03-22', 100.00, 0.00, 0.00, 0.00, 0.00, NULL, 8, NULL, NULL, NULL, NULL, NULL, 0.00, NULL, NULL, NULL, 1, '2024-06-20 09:00:00', 3);


--
-- Data for Name: contatocomercial; Type: TABLE DATA; Schema: public; Owner: -
--



--
-- Data for Name: conversaocontabanccx; Type: TABLE DATA; Schema: public; Owner: -
--



--
-- Data for Name: conversaocontaescrit; Type: TABLE DATA; Schema: public; Owner: -
--



--
-- Data for Name: cotacao; Type: TABLE DATA; Schema: public; Owner: -
--



--
-- Data for Name: cstimposto; Type: TABLE DATA; Schema: public; Owner: -
--



--
-- Data for Name: direitousuario; Type: TABLE DATA; Schema: public; Owner: -
--



--
-- Data for Name: dovraacerto; Type: TABLE DATA; Schema: public; Owner: -
--

INSERT INTO public.dovraacerto (codigoescrit, codigoacerto, dataacerto, tipoacerto, finalidadeacerto, valoracerto, temextorno, codigousuario, datahoraalteracao, origemdado) VALUES (1, 30, '2024-04-02', 1, 2, 1000.00, NULL, NULL, NULL, NULL);
INSERT INTO public.dovraacerto (codigoescrit, codigoacerto, dataacerto, tipoacerto, finalidadeacerto, valoracerto, temextorno, codigousuario, datahoraalteracao, origemdado) VALUES (1, 31, '2024-04-20', 1, 2, 500.00, NULL, NULL, NULL, NULL);


--
-- Data for Name: dovraacertoch; Type: TABLE DATA; Schema: public; Owner: -
--



--
-- Data for Name: dovraacertocor; Type: TABLE DATA; Schema: public; Owner: -
--



--
-- Data for Name: dovraacertocp; Type: TABLE DATA; Schema: public; Owner: -
--



--
-- Data for Name: dovraacertocr; Type: TABLE DATA; Schema: public; Owner: -
--



--
-- Data for Name: dovraacertoctb; Type: TABLE DATA; Schema: public; Owner: -
--



--
-- Data for Name: dovraacertocx; Type: TABLE DATA; Schema: public; Owner: -
--

INSERT INTO public.dovraacertocx (codigoescrit, codigoacerto, codigocaixa, codigoconta, tipomovcaixa, valorcaixa, valorjuro, valormulta, valordesconto, valortarifa, origemcaixa, codigorecebercab, codigoreceber, codigopagarcab, codigopagar, codigotitulo, codigotitulobaixa, numerodctocr, seqcr, valortroco, codigocaixaorigem, tipocalculo, datadevtroco) VALUES (1, 30, 100, 7, -1, 1000.00, NULL, NULL, NULL, NULL, 0, NULL, NULL, 9, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL);
INSERT INTO public.dovraacertocx (codigoescrit, codigoacerto, codigocaixa, codigoconta, tipomovcaixa, valorcaixa, valorjuro, valormulta, valordesconto, valortarifa, origemcaixa, codigorecebercab, codigoreceber, codigopagarcab, codigopagar, codigotitulo, codigotitulobaixa, numerodctocr, seqcr, valortroco, codigocaixaorigem, tipocalculo, datadevtroco) VALUES (1, 31, 101, 7, -1, 500.00, NULL, NULL, NULL, NULL, 0, NULL, NULL, 10, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL);


--
-- Data for Name: dovraacertocxfincr; Type: TABLE DATA; Schema: public; Owner: -
--



--
-- Data for Name: dovraacertocxfinserviconota; Type: TABLE DATA; Schema: public; Owner: -
--



--
-- Data for Name: dovraacertocxne; Type: TABLE DATA; Schema: public; Owner: -
--



--
-- Data for Name: dovraacertocxtt; Type: TABLE DATA; Schema: public; Owner: -
--



--
-- Data for Name: dovraacertocxvcp; Type: TABLE DATA; Schema: public; Owner: -
--



--
-- Data for Name: dovraacertocxvcprep; Type: TABLE DATA; Schema: public; Owner: -
--



--
-- Data for Name: dovraacertocxvcr; Type: TABLE DATA; Schema: public; Owner: -
--



--
-- Data for Name: dovraacertocxvcrparc; Type: TABLE DATA; Schema: public; Owner: -
--



--
-- Data for Name: dovraacertodoc; Type: TABLE DATA; Schema: public; Owner: -
--



--
-- Data for Name: dovraacertonegociacao; Type: TABLE DATA; Schema: public; Owner: -
--



--
-- Data for Name: dovraacertorecibo; Type: TABLE DATA; Schema: public; Owner: -
--



--
-- Data for Name: dovraacertoremessa; Type: TABLE DATA; Schema: public; Owner: -
--



--
-- Data for Name: dovraacertott; Type: TABLE DATA; Schema: public; Owner: -
--



--
-- Data for Name: dovracaixa; Type: TABLE DATA; Schema: public; Owner: -
--



--
-- Data for Name: dovracaixacusto; Type: TABLE DATA; Schema: public; Owner: -
--

INSERT INTO public.dovracaixacusto (codigoescrit, codigocaixa, codigocentrocusto, valorcusto, naturlctocusto) VALUES (1, 100, 11, 600.00, -1);
INSERT INTO public.dovracaixacusto (codigoescrit, codigocaixa, codigocentrocusto, valorcusto, naturlctocusto) VALUES (1, 100, 12, 400.00, -1);


--
-- Data for Name: dovracbcomplemento; Type: TABLE DATA; Schema: public; Owner: -
--



--
-- Data for Name: dovracbcomplementocx; Type: TABLE DATA; Schema: public; Owner: -
--



--
-- Data for Name: dovracbcomplementoex; Type: TABLE DATA; Schema: public; Owner: -
--



--
-- Data for Name: dovracbdefinicao; Type: TABLE DATA; Schema: public; Owner: -
--



--
-- Data for Name: dovracbextrato; Type: TABLE DATA; Schema: public; Owner: -
--



--
-- Data for Name: dovracentrocusto; Type: TABLE DATA; Schema: public; Owner: -
--



--
-- Data for Name: dovracfgcentrocusto; Type: TABLE DATA; Schema: public; Owner: -
--



--
-- Data for Name: dovracfgconta; Type: TABLE DATA; Schema: public; Owner: -
--



--
-- Data for Name: dovracfgfinanceiro; Type: TABLE DATA; Schema: public; Owner: -
--

INSERT INTO public.dovracfgfinanceiro (codigoescrit, datainicioutildovra, contabiliza, utilcentrocusto, inicioutilcentrocusto, utilcentrocustoctb, inicioutilcentrocustoctb, contamultacred, codigohistmultacred, contajuroscred, codigohistjurocred, contadescontocred, codigohistdescontocred, contatarifacred, codigohisttarifacred, codigohistcred, complhistcred, codigohistcontcred, complhistcontcred, contamultadeb, codigohistmultadeb, contajurosdeb, codigohistjurodeb, contadescontodeb, codigohistdescontodeb, contatarifadeb, codigohisttarifadeb, codigohistdeb, complhistdeb, codigohistcontdeb, complhistcontdeb, codigohistmovimentacao, codigohistmvtocontrp) VALUES (1, '2024-01-01', '1', '0', NULL, '1', NULL, 1, 1, 1, 1, 1, 1, 1, 1, 1, NULL, 1, NULL, 1, 1, 1, 1, 1, 1, 1, 1, 1, NULL, 1, NULL, NULL, NULL);


--
-- Data for Name: dovracfgincorporacao; Type: TABLE DATA; Schema: public; Owner: -
--



--
-- Data for Name: dovracfgvenda; Type: TABLE DATA; Schema: public; Owner: -
--



--
-- Data for Name: dovracfgzeramento; Type: TABLE DATA; Schema: public; Owner: -
--



--
-- Data for Name: dovracheque; Type: TABLE DATA; Schema: public; Owner: -
--



--
-- Data for Name: dovraconciliacao; Type: TABLE DATA; Schema: public; Owner: -
--



--
-- Data for Name: dovraconciliacaocx; Type: TABLE DATA; Schema: public; Owner: -
--



--
-- Data for Name: dovraconciliacaoex; Type: TABLE DATA; Schema: public; Owner: -
--



--
-- Data for Name: dovraconta; Type: TABLE DATA; Schema: public; Owner: -
--



--
-- Data for Name: dovracontacusto; Type: TABLE DATA; Schema: public; Owner: -
--



--
-- Data for Name: dovracontapagar; Type: TABLE DATA; Schema: public; Owner: -
--

INSERT INTO public.dovracontapagar (codigoescrit, codigopagarcab, codigopagar, parcelapag, datalancamentopag, datavencimentopag, valorpag, saldopag, situacaopag, codigoconta, codigopessoafin, documentopag, historicopag, nominalpag, juropag, multapag, descontopag, tarifapag, origempag, codigobarras) VALUES (12, 5, 1, 1, '2024-03-05', '2024-04-05', 100.00, 100.00, 1, 1, 5, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL);
INSERT INTO public.dovracontapagar (codigoescrit, codigopagarcab, codigopagar, parcelapag, datalancamentopag, datavencimentopag, valorpag, saldopag, situacaopag, codigoconta, codigopessoafin, documentopag, historicopag, nominalpag, juropag, multapag, descontopag, tarifapag, origempag, codigobarras) VALUES (12, 6, 1, 1, '2024-03-05', '2024-04-05', 200.00, 200.00, 1, 1, 6, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL);
INSERT INTO public.dovracontapagar (codigoescrit, codigopagarcab, codigopagar, parcelapag, datalancamentopag, datavencimentopag, valorpag, saldopag, situacaopag, codigoconta, codigopessoafin, documentopag, historicopag, nominalpag, juropag, multapag, descontopag, tarifapag, origempag, codigobarras) VALUES (12, 7, 1, 1, '2024-03-05', '2024-04-05', 70.00, 70.00, 1, 1, 7, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL);
INSERT INTO public.dovracontapagar (codigoescrit, codigopagarcab, codigopagar, parcelapag, datalancamentopag, datavencimentopag, valorpag, saldopag, situacaopag, codigoconta, codigopessoafin, documentopag, historicopag, nominalpag, juropag, multapag, descontopag, tarifapag, origempag, codigobarras) VALUES (12, 8, 1, 1, '2024-03-05', '2024-04-05', 80.00, 80.00, 1, 1, 8, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL);
INSERT INTO public.dovracontapagar (codigoescrit, codigopagarcab, codigopagar, parcelapag, datalancamentopag, datavencimentopag, valorpag, saldopag, situacaopag, codigoconta, codigopessoafin, documentopag, historicopag, nominalpag, juropag, multapag, descontopag, tarifapag, origempag, codigobarras) VALUES (12, 9, 1, 1, '2024-03-05', '2024-04-05', 90.00, 90.00, 1, 1, 9, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL);
INSERT INTO public.dovracontapagar (codigoescrit, codigopagarcab, codigopagar, parcelapag, datalancamentopag, datavencimentopag, valorpag, saldopag, situacaopag, codigoconta, codigopessoafin, documentopag, historicopag, nominalpag, juropag, multapag, descontopag, tarifapag, origempag, codigobarras) VALUES (12, 16, 1, 1, '2024-03-05', '2024-04-05', 160.00, 160.00, 1, 1, 16, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL);
INSERT INTO public.dovracontapagar (codigoescrit, codigopagarcab, codigopagar, parcelapag, datalancamentopag, datavencimentopag, valorpag, saldopag, situacaopag, codigoconta, codigopessoafin, documentopag, historicopag, nominalpag, juropag, multapag, descontopag, tarifapag, origempag, codigobarras) VALUES (12, 17, 1, 1, '2024-03-05', '2024-04-05', 170.00, 170.00, 1, 1, 17, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL);
INSERT INTO public.dovracontapagar (codigoescrit, codigopagarcab, codigopagar, parcelapag, datalancamentopag, datavencimentopag, valorpag, saldopag, situacaopag, codigoconta, codigopessoafin, documentopag, historicopag, nominalpag, juropag, multapag, descontopag, tarifapag, origempag, codigobarras) VALUES (12, 13, 1, 1, '2024-03-05', '2024-04-05', 130.00, 130.00, 1, 1, 13, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL);


--
-- Data for Name: dovracontapagarbaixa; Type: TABLE DATA; Schema: public; Owner: -
--

INSERT INTO public.dovracontapagarbaixa (codigoescrit, codigopagarcab, codigopagar, codigopagbaixa, datalancamentobaixa, valorbaixa, valorjurobaixa, valormultabaixa, valordescbaixa, codigoacerto, historicobaixa) VALUES (12, 5, 1, 1, '2024-03-20', 60.00, 0.00, 0.00, NULL, NULL, NULL);
INSERT INTO public.dovracontapagarbaixa (codigoescrit, codigopagarcab, codigopagar, codigopagbaixa, datalancamentobaixa, valorbaixa, valorjurobaixa, valormultabaixa, valordescbaixa, codigoacerto, historicobaixa) VALUES (12, 6, 1, 1, '2024-03-20', 200.00, 0.00, 0.00, NULL, NULL, NULL);
INSERT INTO public.dovracontapagarbaixa (codigoescrit, codigopagarcab, codigopagar, codigopagbaixa, datalancamentobaixa, valorbaixa, valorjurobaixa, valormultabaixa, valordescbaixa, codigoacerto, historicobaixa) VALUES (12, 8, 1, 1, '2024-03-20', 80.00, 0.00, 0.00, NULL, NULL, NULL);
INSERT INTO public.dovracontapagarbaixa (codigoescrit, codigopagarcab, codigopagar, codigopagbaixa, datalancamentobaixa, valorbaixa, valorjurobaixa, valormultabaixa, valordescbaixa, codigoacerto, historicobaixa) VALUES (12, 13, 1, 1, '2024-03-20', 30.00, 0.00, 0.00, NULL, NULL, NULL);


--
-- Data for Name: dovracontapagarcab; Type: TABLE DATA; Schema: public; Owner: -
--

INSERT INTO public.dovracontapagarcab (codigoescrit, codigopagarcab, codigopessoafin, datalancamentopagcab, dataentradapagcab, numeronf, serienf, especienf, chavenfecab, tipodoccab, descrtipodoccab, codigoconta, historicocaixacab, origempag, tipovenctocab, diasvenctocab, parcelascab, datavenctopagcab, valorpagcab, situacaopag, codigohistctb) VALUES (12, 5, 5, '2024-03-01', NULL, 123, '1', NULL, NULL, NULL, ' ', 1, NULL, NULL, 1, NULL, 1, '2024-04-01', 0.00, NULL, NULL);
INSERT INTO public.dovracontapagarcab (codigoescrit, codigopagarcab, codigopessoafin, datalancamentopagcab, dataentradapagcab, numeronf, serienf, especienf, chavenfecab, tipodoccab, descrtipodoccab, codigoconta, historicocaixacab, origempag, tipovenctocab, diasvenctocab, parcelascab, datavenctopagcab, valorpagcab, situacaopag, codigohistctb) VALUES (12, 6, 6, '2024-03-01', NULL, 123, '1', NULL, NULL, NULL, ' ', 1, NULL, NULL, 1, NULL, 1, '2024-04-01', 0.00, NULL, NULL);
INSERT INTO public.dovracontapagarcab (codigoescrit, codigopagarcab, codigopessoafin, datalancamentopagcab, dataentradapagcab, numeronf, serienf, especienf, chavenfecab, tipodoccab, descrtipodoccab, codigoconta, historicocaixacab, origempag, tipovenctocab, diasvenctocab, parcelascab, datavenctopagcab, valorpagcab, situacaopag, codigohistctb) VALUES (12, 7, 7, '2024-03-01', NULL, 124, '1', NULL, NULL, NULL, ' ', 1, NULL, NULL, 1, NULL, 1, '2024-04-01', 0.00, NULL, NULL);
INSERT INTO public.dovracontapagarcab (codigoescrit, codigopagarcab, codigopessoafin, datalancamentopagcab, dataentradapagcab, numeronf, serienf, especienf, chavenfecab, tipodoccab, descrtipodoccab, codigoconta, historicocaixacab, origempag, tipovenctocab, diasvenctocab, parcelascab, datavenctopagcab, valorpagcab, situacaopag, codigohistctb) VALUES (12, 8, 8, '2024-03-01', NULL, 125, '1', NULL, NULL, NULL, ' ', 1, NULL, NULL, 1, NULL, 1, '2024-04-01', 0.00, NULL, NULL);
INSERT INTO public.dovracontapagarcab (codigoescrit, codigopagarcab, codigopessoafin, datalancamentopagcab, dataentradapagcab, numeronf, serienf, especienf, chavenfecab, tipodoccab, descrtipodoccab, codigoconta, historicocaixacab, origempag, tipovenctocab, diasvenctocab, parcelascab, datavenctopagcab, valorpagcab, situacaopag, codigohistctb) VALUES (12, 9, 9, '2024-03-01', NULL, 126, '1', NULL, NULL, NULL, ' ', 1, NULL, NULL, 1, NULL, 1, '2024-04-01', 0.00, NULL, NULL);
INSERT INTO public.dovracontapagarcab (codigoescrit, codigopagarcab, codigopessoafin, datalancamentopagcab, dataentradapagcab, numeronf, serienf, especienf, chavenfecab, tipodoccab, descrtipodoccab, codigoconta, historicocaixacab, origempag, tipovenctocab, diasvenctocab, parcelascab, datavenctopagcab, valorpagcab, situacaopag, codigohistctb) VALUES (12, 16, 16, '2024-03-01', NULL, 129, '1', NULL, NULL, NULL, ' ', 1, NULL, NULL, 1, NULL, 1, '2024-04-01', 0.00, NULL, NULL);
INSERT INTO public.dovracontapagarcab (codigoescrit, codigopagarcab, codigopessoafin, datalancamentopagcab, dataentradapagcab, numeronf, serienf, especienf, chavenfecab, tipodoccab, descrtipodoccab, codigoconta, historicocaixacab, origempag, tipovenctocab, diasvenctocab, parcelascab, datavenctopagcab, valorpagcab, situacaopag, codigohistctb) VALUES (12, 17, 17, '2024-03-01', NULL, 130, '1', NULL, NULL, NULL, ' ', 1, NULL, NULL, 1, NULL, 1, '2024-04-01', 0.00, NULL, NULL);
INSERT INTO public.dovracontapagarcab (codigoescrit, codigopagarcab, codigopessoafin, datalancamentopagcab, dataentradapagcab, numeronf, serienf, especienf, chavenfecab, tipodoccab, descrtipodoccab, codigoconta, historicocaixacab, origempag, tipovenctocab, diasvenctocab, parcelascab, datavenctopagcab, valorpagcab, situacaopag, codigohistctb) VALUES (12, 13, 13, '2024-03-01', NULL, 127, '1', NULL, NULL, NULL, ' ', 1, NULL, NULL, 1, NULL, 1, '2024-04-01', 0.00, NULL, NULL);
INSERT INTO public.dovracontapagarcab (codigoescrit, codigopagarcab, codigopessoafin, datalancamentopagcab, dataentradapagcab, numeronf, serienf, especienf, chavenfecab, tipodoccab, descrtipodoccab, codigoconta, historicocaixacab, origempag, tipovenctocab, diasvenctocab, parcelascab, datavenctopagcab, valorpagcab, situacaopag, codigohistctb) VALUES (1, 9, 60, '2024-03-01', NULL, NULL, NULL, NULL, NULL, NULL, NULL, 7, NULL, NULL, 0, NULL, 1, '2024-04-02', 1000.00, NULL, NULL);
INSERT INTO public.dovracontapagarcab (codigoescrit, codigopagarcab, codigopessoafin, datalancamentopagcab, dataentradapagcab, numeronf, serienf, especienf, chavenfecab, tipodoccab, descrtipodoccab, codigoconta, historicocaixacab, origempag, tipovenctocab, diasvenctocab, parcelascab, datavenctopagcab, valorpagcab, situacaopag, codigohistctb) VALUES (1, 10, 60, '2024-03-01', NULL, NULL, NULL, NULL, NULL, NULL, NULL, 7, NULL, NULL, 0, NULL, 1, '2024-04-20', 500.00, NULL, NULL);


--
-- Data for Name: dovracontapagarcabctb; Type: TABLE DATA; Schema: public; Owner: -
--



--
-- Data for Name: dovracontarateioautor; Type: TABLE DATA; Schema: public; Owner: -
--



--
-- Data for Name: dovracontarateiorestr; Type: TABLE DATA; Schema: public; Owner: -
--



--
-- Data for Name: dovracontareceber; Type: TABLE DATA; Schema: public; Owner: -
--



--
-- Data for Name: dovracontareceberbaixa; Type: TABLE DATA; Schema: public; Owner: -
--



--
-- Data for Name: dovracontarecebercab; Type: TABLE DATA; Schema: public; Owner: -
--



--
-- Data for Name: dovracontarecebercabctb; Type: TABLE DATA; Schema: public; Owner: -
--



--
-- Data for Name: dovracontareceberfiador; Type: TABLE DATA; Schema: public; Owner: -
--



--
-- Data for Name: dovracontasaldo; Type: TABLE DATA; Schema: public; Owner: -
--



--
-- Data for Name: dovracontatabelactb; Type: TABLE DATA; Schema: public; Owner: -
--

INSERT INTO public.dovracontatabelactb (codigoconta, tipocontactb, codigotabelactb) VALUES (7, 1, 5);


--
-- Data for Name: dovracotacao; Type: TABLE DATA; Schema: public; Owner: -
--



--
-- Data for Name: dovraextrato; Type: TABLE DATA; Schema: public; Owner: -
--



--
-- Data for Name: dovrahistorico; Type: TABLE DATA; Schema: public; Owner: -
--



--
-- Data for Name: dovralctoctb; Type: TABLE DATA; Schema: public; Owner: -
--



--
-- Data for Name: dovralctoger; Type: TABLE DATA; Schema: public; Owner: -
--



--
-- Data for Name: dovramoeda; Type: TABLE DATA; Schema: public; Owner: -
--



--
-- Data for Name: dovrazeramentoger; Type: TABLE DATA; Schema: public; Owner: -
--



--
-- Data for Name: duplicataent; Type: TABLE DATA; Schema: public; Owner: -
--

INSERT INTO public.duplicataent (codigoempresa, codigopessoa, chaveduplicataent, numeroduplicataent, serieduplicataent, datalctofis, codigoestab, indtitulo, observduplicata, codigousuario, datahoralctofis, origemdado, chavelctofisent) VALUES (1, 901, 1, '                      123', NULL, '2024-03-05', 1, '00', NULL, 1, '2026-12-18 10:18:34.438', 3, NULL);
INSERT INTO public.duplicataent (codigoempresa, codigopessoa, chaveduplicataent, numeroduplicataent, serieduplicataent, datalctofis, codigoestab, indtitulo, observduplicata, codigousuario, datahoralctofis, origemdado, chavelctofisent) VALUES (1, 902, 1, '                      123', NULL, '2024-03-05', 1, '00', NULL, 1, '2026-12-18 10:18:34.438', 3, NULL);
INSERT INTO public.duplicataent (codigoempresa, codigopessoa, chaveduplicataent, numeroduplicataent, serieduplicataent, datalctofis, codigoestab, indtitulo, observduplicata, codigousuario, datahoralctofis, origemdado, chavelctofisent) VALUES (1, 903, 1, '                      124', NULL, '2024-03-05', 1, '00', NULL, 1, '2026-12-18 10:18:34.438', 3, NULL);
INSERT INTO public.duplicataent (codigoempresa, codigopessoa, chaveduplicataent, numeroduplicataent, serieduplicataent, datalctofis, codigoestab, indtitulo, observduplicata, codigousuario, datahoralctofis, origemdado, chavelctofisent) VALUES (1, 904, 1, '                      125', NULL, '2024-03-05', 1, '00', NULL, 1, '2026-12-18 10:18:34.438', 3, NULL);
INSERT INTO public.duplicataent (codigoempresa, codigopessoa, chaveduplicataent, numeroduplicataent, serieduplicataent, datalctofis, codigoestab, indtitulo, observduplicata, codigousuario, datahoralctofis, origemdado, chavelctofisent) VALUES (1, 905, 1, '                      126', NULL, '2024-03-05', 1, '00', NULL, 1, '2026-12-18 10:18:34.438', 3, NULL);
INSERT INTO public.duplicataent (codigoempresa, codigopessoa, chaveduplicataent, numeroduplicataent, serieduplicataent, datalctofis, codigoestab, indtitulo, observduplicata, codigousuario, datahoralctofis, origemdado, chavelctofisent) VALUES (1, 906, 1, '                      127', NULL, '2024-03-05', 1, '00', NULL, 1, '2026-12-18 10:18:34.438', 3, NULL);
INSERT INTO public.duplicataent (codigoempresa, codigopessoa, chaveduplicataent, numeroduplicataent, serieduplicataent, datalctofis, codigoestab, indtitulo, observduplicata, codigousuario, datahoralctofis, origemdado, chavelctofisent) VALUES (1, 907, 1, '                      129', NULL, '2024-03-05', 1, '00', NULL, 1, '2026-12-18 10:18:34.438', 3, NULL);
INSERT INTO public.duplicataent (codigoempresa, codigopessoa, chaveduplicataent, numeroduplicataent, serieduplicataent, datalctofis, codigoestab, indtitulo, observduplicata, codigousuario, datahoralctofis, origemdado, chavelctofisent) VALUES (1, 908, 1, '                      130', NULL, '2024-03-05', 1, '00', NULL, 1, '2026-12-18 10:18:34.438', 3, NULL);
INSERT INTO public.duplicataent (codigoempresa, codigopessoa, chaveduplicataent, numeroduplicataent, serieduplicataent, datalctofis, codigoestab, indtitulo, observduplicata, codigousuario, datahoralctofis, origemdado, chavelctofisent) VALUES (5, 900, 1, '                      349', NULL, '2024-03-05', 1, '00', NULL, 1, '2026-12-18 10:18:34.438', 3, NULL);


--
-- Data for Name: duplicataentparcela; Type: TABLE DATA; Schema: public; Owner: -
--

INSERT INTO public.duplicataentparcela (codigoempresa, codigopessoa, chaveduplicataent, numeroparcela, numeroduplicataent, codigoestab, datalctofis, datavencimento, valorparcela, datahoralctofis, situacao) VALUES (1, 903, 1, '01', '                      124', 1, '2024-03-05', '2024-04-05', 70.00, '2026-12-18 10:18:34.438', 1);
INSERT INTO public.duplicataentparcela (codigoempresa, codigopessoa, chaveduplicataent, numeroparcela, numeroduplicataent, codigoestab, datalctofis, datavencimento, valorparcela, datahoralctofis, situacao) VALUES (1, 905, 1, '01', '                      126', 1, '2024-03-05', '2024-04-05', 90.00, '2026-12-18 10:18:34.438', 1);
INSERT INTO public.duplicataentparcela (codigoempresa, codigopessoa, chaveduplicataent, numeroparcela, numeroduplicataent, codigoestab, datalctofis, datavencimento, valorparcela, datahoralctofis, situacao) VALUES (1, 907, 1, '01', '                      129', 1, '2024-03-05', '2024-04-05', 160.00, '2026-12-18 10:18:34.438', 1);
INSERT INTO public.duplicataentparcela (codigoempresa, codigopessoa, chaveduplicataent, numeroparcela, numeroduplicataent, codigoestab, datalctofis, datavencimento, valorparcela, datahoralctofis, situacao) VALUES (1, 908, 1, '01', '                      130', 1, '2024-03-05', '2024-04-05', 170.00, '2026-12-18 10:18:34.438', 1);
INSERT INTO public.duplicataentparcela (codigoempresa, codigopessoa, chaveduplicataent, numeroparcela, numeroduplicataent, codigoestab, datalctofis, datavencimento, valorparcela, datahoralctofis, situacao) VALUES (1, 901, 1, '01', '                      123', 1, '2024-03-05', '2024-04-05', 100.00, '2026-12-18 10:18:34.438', 2);
INSERT INTO public.duplicataentparcela (codigoempresa, codigopessoa, chaveduplicataent, numeroparcela, numeroduplicataent, codigoestab, datalctofis, datavencimento, valorparcela, datahoralctofis, situacao) VALUES (1, 902, 1, '01', '                      123', 1, '2024-03-05', '2024-04-05', 200.00, '2026-12-18 10:18:34.438', 3);
INSERT INTO public.duplicataentparcela (codigoempresa, codigopessoa, chaveduplicataent, numeroparcela, numeroduplicataent, codigoestab, datalctofis, datavencimento, valorparcela, datahoralctofis, situacao) VALUES (1, 904, 1, '01', '                      125', 1, '2024-03-05', '2024-04-05', 80.00, '2026-12-18 10:18:34.438', 3);
INSERT INTO public.duplicataentparcela (codigoempresa, codigopessoa, chaveduplicataent, numeroparcela, numeroduplicataent, codigoestab, datalctofis, datavencimento, valorparcela, datahoralctofis, situacao) VALUES (1, 906, 1, '01', '                      127', 1, '2024-03-05', '2024-04-05', 130.00, '2026-12-18 10:18:34.438', 2);
INSERT INTO public.duplicataentparcela (codigoempresa, codigopessoa, chaveduplicataent, numeroparcela, numeroduplicataent, codigoestab, datalctofis, datavencimento, valorparcela, datahoralctofis, situacao) VALUES (5, 900, 1, '01', '                      349', 1, '2024-03-05', '2024-04-05', 500.00, '2026-12-18 10:18:34.438', 3);


--
-- Data for Name: duplicataentpgto; Type: TABLE DATA; Schema: public; Owner: -
--

INSERT INTO public.duplicataentpgto (codigoempresa, codigopessoa, chaveduplicataent, numeroparcela, seq, numeroduplicataent, codigoestab, datalctofis, datapgto, valortarifa, valorpago, valorjuros, valormulta, valordesconto, codigotabctbfis, codigousuario, datahoralctofis, origemdado) VALUES (1, 901, 1, '01', 1, '                      123', 1, '2024-03-20', '2024-03-20', 0.00, 60.00, 0.00, 0.00, 0.00, NULL, 1, '2026-12-18 10:18:34.438', 3);
INSERT INTO public.duplicataentpgto (codigoempresa, codigopessoa, chaveduplicataent, numeroparcela, seq, numeroduplicataent, codigoestab, datalctofis, datapgto, valortarifa, valorpago, valorjuros, valormulta, valordesconto, codigotabctbfis, codigousuario, datahoralctofis, origemdado) VALUES (1, 902, 1, '01', 1, '                      123', 1, '2024-03-20', '2024-03-20', 0.00, 200.00, 0.00, 0.00, 0.00, NULL, 1, '2026-12-18 10:18:34.438', 3);
INSERT INTO public.duplicataentpgto (codigoempresa, codigopessoa, chaveduplicataent, numeroparcela, seq, numeroduplicataent, codigoestab, datalctofis, datapgto, valortarifa, valorpago, valorjuros, valormulta, valordesconto, codigotabctbfis, codigousuario, datahoralctofis, origemdado) VALUES (1, 904, 1, '01', 1, '                      125', 1, '2024-03-20', '2024-03-20', 0.00, 80.00, 0.00, 0.00, 0.00, NULL, 1, '2026-12-18 10:18:34.438', 3);
INSERT INTO public.duplicataentpgto (codigoempresa, codigopessoa, chaveduplicataent, numeroparcela, seq, numeroduplicataent, codigoestab, datalctofis, datapgto, valortarifa, valorpago, valorjuros, valormulta, valordesconto, codigotabctbfis, codigousuario, datahoralctofis, origemdado) VALUES (1, 906, 1, '01', 1, '                      127', 1, '2024-03-20', '2024-03-20', 0.00, 30.00, 0.00, 0.00, 0.00, NULL, 1, '2026-12-18 10:18:34.438', 3);
INSERT INTO public.duplicataentpgto (codigoempresa, codigopessoa, chaveduplicataent, numeroparcela, seq, numeroduplicataent, codigoestab, datalctofis, datapgto, valortarifa, valorpago, valorjuros, valormulta, valordesconto, codigotabctbfis, codigousuario, datahoralctofis, origemdado) VALUES (5, 900, 1, '01', 1, '                      349', 1, '2024-03-20', '2024-03-20', 0.00, 500.00, 0.00, 0.00, 0.00, NULL, 1, '2026-12-18 10:18:34.438', 3);


--
-- Data for Name: duplicatasai; Type: TABLE DATA; Schema: public; Owner: -
--

INSERT INTO public.duplicatasai (codigoempresa, codigoestab, chaveduplicatasai, codigopessoa, numeroduplicatasai, serieduplicatasai, datalctofis, indtitulo, observduplicata, codigousuario, datahoralctofis, origemdado, chavelctofissai, nfsenumero) VALUES (1, 1, 1, 800, '                      349', NULL, '2024-03-05', '00', NULL, 1, '2026-12-18 10:18:34.438', 3, NULL, NULL);


--
-- Data for Name: duplicatasaiparcela; Type: TABLE DATA; Schema: public; Owner: -
--

INSERT INTO public.duplicatasaiparcela (codigoempresa, codigoestab, chaveduplicatasai, numeroparcela, numeroduplicatasai, datalctofis, datavencimento, valorparcela, valorbruto, datahoralctofis, situacao) VALUES (1, 1, 1, '01', '                      349', '2024-03-05', '2024-04-05', 500.00, 500.00, '2026-12-18 10:18:34.438', 3);


--
-- Data for Name: duplicatasaipgto; Type: TABLE DATA; Schema: public; Owner: -
--

INSERT INTO public.duplicatasaipgto (codigoempresa, codigoestab, chaveduplicatasai, numeroparcela, seq, numeroduplicatasai, datalctofis, datapgto, valortarifa, valorpago, valorjuros, valormulta, valordesconto, codigotabctbfis, codigousuario, datahoralctofis, origemdado) VALUES (1, 1, 1, '01', 1, '                      349', '2024-03-20', '2024-03-20', 0.00, 500.00, 0.00, 0.00, 0.00, NULL, 1, '2026-12-18 10:18:34.438', 3);


--
-- Data for Name: empresa; Type: TABLE DATA; Schema: public; Owner: -
--



--
-- Data for Name: empresacfgboleto; Type: TABLE DATA; Schema: public; Owner: -
--



--
-- Data for Name: endereco; Type: TABLE DATA; Schema: public; Owner: -
--

INSERT INTO public.endereco (codigoendereco, dstipologradoro, nomelogradoro, nomebairro, cep, complemento, siglaestado, codigomunicipio) VALUES (1, 'Rua', 'Um', 'Centro', '88100-000', NULL, 'SC', 4216602);


--
-- Data for Name: escritorio; Type: TABLE DATA; Schema: public; Owner: -
--

INSERT INTO public.escritorio (codigoescrit, nomeescrit, codigoempresa, codigoestab, datainicialfatusu, datafinalfatusu, codigotribmunicservico, sistemanfse, codigocfgnfse) VALUES (12, 'Escritório', 1, 1, NULL, NULL, NULL, 0, NULL);
INSERT INTO public.escritorio (codigoescrit, nomeescrit, codigoempresa, codigoestab, datainicialfatusu, datafinalfatusu, codigotribmunicservico, sistemanfse, codigocfgnfse) VALUES (1, 'Escritório 1', 3, 4, NULL, NULL, NULL, 0, NULL);
INSERT INTO public.escritorio (codigoescrit, nomeescrit, codigoempresa, codigoestab, datainicialfatusu, datafinalfatusu, codigotribmunicservico, sistemanfse, codigocfgnfse) VALUES (3, 'Escritório 3', NULL, NULL, NULL, NULL, NULL, 0, NULL);
INSERT INTO public.escritorio (codigoescrit, nomeescrit, codigoempresa, codigoestab, datainicialfatusu, datafinalfatusu, codigotribmunicservico, sistemanfse, codigocfgnfse) VALUES (2, 'Escritório Dois', 1, 1, '2024-01-01', '2024-12-31', NULL, 0, NULL);


--
-- Data for Name: escritorioapiterceiros; Type: TABLE DATA; Schema: public; Owner: -
--



--
-- Data for Name: escritoriosimplesnacional; Type: TABLE DATA; Schema: public; Owner: -
--



--
-- Data for Name: estab; Type: TABLE DATA; Schema: public; Owner: -
--

INSERT INTO public.estab (codigoempresa, codigoestab, nomeestab, nomeestabcompleto, nomefantasia, tipoinscr, inscrfederal, inscrestad, inscrmunic, codigoativfederal, datainicioativ, paginainternet, email, dddfone, numerofone, codigotipolograd, enderecoestab, numenderestab, complenderestab, bairroenderestab, cependerestab, siglaestado, codigomunic, codigotabferiado, codigoativmunic) VALUES (1, 1, 'Matriz', NULL, NULL, NULL, '11.111.111/0001-11', NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, 'SC', 137, NULL, '62.01-5/01');


--
-- Data for Name: estado; Type: TABLE DATA; Schema: public; Owner: -
--



--
-- Data for Name: excecaoinss; Type: TABLE DATA; Schema: public; Owner: -
--



--
-- Data for Name: excecaoinssservicoescrit; Type: TABLE DATA; Schema: public; Owner: -
--



--
-- Data for Name: excecaoirrf; Type: TABLE DATA; Schema: public; Owner: -
--



--
-- Data for Name: excecaoirrfservicoescrit; Type: TABLE DATA; Schema: public; Owner: -
--



--
-- Data for Name: excecaoiss; Type: TABLE DATA; Schema: public; Owner: -
--



--
-- Data for Name: excecaoissservicoescrit; Type: TABLE DATA; Schema: public; Owner: -
--



--
-- Data for Name: excecaonbs; Type: TABLE DATA; Schema: public; Owner: -
--



--
-- Data for Name: excecaonbsservicoescrit; Type: TABLE DATA; Schema: public; Owner: -
--



--
-- Data for Name: feriado; Type: TABLE DATA; Schema: public; Owner: -
--



--
-- Data for Name: grupoproduto; Type: TABLE DATA; Schema: public; Owner: -
--

INSERT INTO public.grupoproduto (codigoempresa, codigogrupoproduto, descrgrupoproduto, tipogrupoproduto) VALUES (1, 7, NULL, 2);


--
-- Data for Name: historicoctb; Type: TABLE DATA; Schema: public; Owner: -
--



--
-- Data for Name: imposto; Type: TABLE DATA; Schema: public; Owner: -
--



--
-- Data for Name: impostobaixa; Type: TABLE DATA; Schema: public; Owner: -
--



--
-- Data for Name: impostocontrole; Type: TABLE DATA; Schema: public; Owner: -
--



--
-- Data for Name: lctoctb; Type: TABLE DATA; Schema: public; Owner: -
--

INSERT INTO public.lctoctb (codigoempresa, chavelctoctb, codigoestab, datalctoctb, contactbdeb, contactbcred, valorlctoctb, codigohistctb, complhist, inscrfederal, codigooriglctoctb, chaveorigem) VALUES (3, 1, 4, '2024-03-05', 2102, 31101, 1000.00, 10, 'NF 15', NULL, 'FN', '01/03/2024');
INSERT INTO public.lctoctb (codigoempresa, chavelctoctb, codigoestab, datalctoctb, contactbdeb, contactbcred, valorlctoctb, codigohistctb, complhist, inscrfederal, codigooriglctoctb, chaveorigem) VALUES (3, 2, 4, '2024-04-02', 2102, 31101, 500.00, 10, 'NF 16', NULL, 'FN', '01/03/2024');
INSERT INTO public.lctoctb (codigoempresa, chavelctoctb, codigoestab, datalctoctb, contactbdeb, contactbcred, valorlctoctb, codigohistctb, complhist, inscrfederal, codigooriglctoctb, chaveorigem) VALUES (3, 3, 4, '2024-04-02', 2101, 1101, 1000.00, 10, 'Pgto Fornecedor Sessenta', NULL, 'FN', '01/04/2024');
INSERT INTO public.lctoctb (codigoempresa, chavelctoctb, codigoestab, datalctoctb, contactbdeb, contactbcred, valorlctoctb, codigohistctb, complhist, inscrfederal, codigooriglctoctb, chaveorigem) VALUES (3, 4, 4, '2024-04-20', 2101, 1101, 500.00, 10, 'Pgto Fornecedor Sessenta', NULL, 'FN', '01/04/2024');


--
-- Data for Name: lctoctbdovra; Type: TABLE DATA; Schema: public; Owner: -
--



--
-- Data for Name: lctoctbintegradodovra; Type: TABLE DATA; Schema: public; Owner: -
--

INSERT INTO public.lctoctbintegradodovra (codigoempresa, chavelctoctb, codigoescrit, tipogeracao) VALUES (3, 3, 1, 3);
INSERT INTO public.lctoctbintegradodovra (codigoempresa, chavelctoctb, codigoescrit, tipogeracao) VALUES (3, 4, 1, 3);


--
-- Data for Name: lctofisent; Type: TABLE DATA; Schema: public; Owner: -
--



--
-- Data for Name: lctofisentcfop; Type: TABLE DATA; Schema: public; Owner: -
--



--
-- Data for Name: lctofisentproduto; Type: TABLE DATA; Schema: public; Owner: -
--



--
-- Data for Name: lctofisentretido; Type: TABLE DATA; Schema: public; Owner: -
--



--
-- Data for Name: lctofisentretidovaloriss; Type: TABLE DATA; Schema: public; Owner: -
--



--
-- Data for Name: lctofisentvaloriss; Type: TABLE DATA; Schema: public; Owner: -
--



--
-- Data for Name: lctofissai; Type: TABLE DATA; Schema: public; Owner: -
--

INSERT INTO public.lctofissai (codigoempresa, chavelctofissai, codigoestab, codigopessoa, numeronf, numeronffinal, complhist, especienf, subserienf, serienf, datalctofis, valorcontabil, basecalculoipi, valoripi, isentasipi, outrasipi, contribuinte, acrescimofinanceiro, modalidadefrete, codigotipodctosintegra, cdmodelo, emitentenf, siglaestadoorigem, codigomunicorigem, cancelada, finalidadeoperacao, meiopagamento, cdsituacao, conciliada, codigousuario, datahoralctofis, origemdado, chaveorigem) VALUES (1, 1, 1, 909, 345, 345, NULL, 'NFS', 'RPS', 'A', '2024-03-05', 1000.00, 0.00, 0.00, 0.00, 0.00, '0', 0.00, 9, 1, '1', 'P', 'SC', 137, 0, '0', 99, 0, '1', 1, '2026-12-18 10:18:34.528', 1, 'FN|12|A|345|');
INSERT INTO public.lctofissai (codigoempresa, chavelctofissai, codigoestab, codigopessoa, numeronf, numeronffinal, complhist, especienf, subserienf, serienf, datalctofis, valorcontabil, basecalculoipi, valoripi, isentasipi, outrasipi, contribuinte, acrescimofinanceiro, modalidadefrete, codigotipodctosintegra, cdmodelo, emitentenf, siglaestadoorigem, codigomunicorigem, cancelada, finalidadeoperacao, meiopagamento, cdsituacao, conciliada, codigousuario, datahoralctofis, origemdado, chaveorigem) VALUES (1, 2, 1, 910, 346, 346, NULL, 'NFS', 'RPS', 'A', '2024-03-05', 1100.00, 0.00, 0.00, 0.00, 0.00, '0', 0.00, 9, 1, '1', 'P', 'SC', 137, 0, '0', 99, 0, '1', 1, '2026-12-18 10:18:34.528', 1, 'FN|12|A|346|');
INSERT INTO public.lctofissai (codigoempresa, chavelctofissai, codigoestab, codigopessoa, numeronf, numeronffinal, complhist, especienf, subserienf, serienf, datalctofis, valorcontabil, basecalculoipi, valoripi, isentasipi, outrasipi, contribuinte, acrescimofinanceiro, modalidadefrete, codigotipodctosintegra, cdmodelo, emitentenf, siglaestadoorigem, codigomunicorigem, cancelada, finalidadeoperacao, meiopagamento, cdsituacao, conciliada, codigousuario, datahoralctofis, origemdado, chaveorigem) VALUES (1, 3, 1, 905, 347, 347, NULL, 'NFS', 'RPS', 'A', '2024-03-05', 1400.00, 0.00, 0.00, 0.00, 0.00, '0', 0.00, 9, 1, '1', 'P', 'SC', 137, 0, '0', 99, 0, '1', 1, '2026-12-18 10:18:34.528', 1, 'FN|12|A|347|');
INSERT INTO public.lctofissai (codigoempresa, chavelctofissai, codigoestab, codigopessoa, numeronf, numeronffinal, complhist, especienf, subserienf, serienf, datalctofis, valorcontabil, basecalculoipi, valoripi, isentasipi, outrasipi, contribuinte, acrescimofinanceiro, modalidadefrete, codigotipodctosintegra, cdmodelo, emitentenf, siglaestadoorigem, codigomunicorigem, cancelada, finalidadeoperacao, meiopagamento, cdsituacao, conciliada, codigousuario, datahoralctofis, origemdado, chaveorigem) VALUES (1, 4, 1, 906, 348, 348, NULL, 'NFS', 'RPS', 'A', '2024-03-05', 1500.00, 0.00, 0.00, 0.00, 0.00, '0', 0.00, 9, 1, '1', 'P', 'PR', 69, 0, '0', 99, 0, '1', 1, '2026-12-18 10:18:34.528', 1, 'FN|12|A|348|');


--
-- Data for Name: lctofissaicfop; Type: TABLE DATA; Schema: public; Owner: -
--

INSERT INTO public.lctofissaicfop (codigoempresa, chavelctofissai, codigocfop, tipoimposto, codigotabctbfis, aliqimposto, basecalculoimposto, valorimposto, isentasimposto, outrasimposto, datalctofis, codigoestab, valorcontabilimposto, valorexvaloradicional) VALUES (1, 1, 5933, 2, 33, 2.0000, 1000.00, 20.00, 0.00, 0.00, '2024-03-05', 1, 1000.00, 0.00);
INSERT INTO public.lctofissaicfop (codigoempresa, chavelctofissai, codigocfop, tipoimposto, codigotabctbfis, aliqimposto, basecalculoimposto, valorimposto, isentasimposto, outrasimposto, datalctofis, codigoestab, valorcontabilimposto, valorexvaloradicional) VALUES (1, 2, 5933, 2, 33, 2.0000, 1100.00, 22.00, 0.00, 0.00, '2024-03-05', 1, 1100.00, 0.00);
INSERT INTO public.lctofissaicfop (codigoempresa, chavelctofissai, codigocfop, tipoimposto, codigotabctbfis, aliqimposto, basecalculoimposto, valorimposto, isentasimposto, outrasimposto, datalctofis, codigoestab, valorcontabilimposto, valorexvaloradicional) VALUES (1, 3, 5933, 2, 33, 2.0000, 1400.00, 28.00, 0.00, 0.00, '2024-03-05', 1, 1400.00, 0.00);
INSERT INTO public.lctofissaicfop (codigoempresa, chavelctofissai, codigocfop, tipoimposto, codigotabctbfis, aliqimposto, basecalculoimposto, valorimposto, isentasimposto, outrasimposto, datalctofis, codigoestab, valorcontabilimposto, valorexvaloradicional) VALUES (1, 4, 5933, 2, 33, 2.0000, 1500.00, 30.00, 0.00, 0.00, '2024-03-05', 1, 1500.00, 0.00);


--
-- Data for Name: lctofissaipiscofins; Type: TABLE DATA; Schema: public; Owner: -
--



--
-- Data for Name: lctofissaiproduto; Type: TABLE DATA; Schema: public; Owner: -
--

INSERT INTO public.lctofissaiproduto (codigoempresa, chavelctofissai, seq, codigocfop, codigoestab, datalctofis, codigoproduto, codigosituacaotribut, unidademedida, quantidade, valorunitario, valortotal, basecalculoicms, aliqicms, valoricms, isentasicms, outrasicms, basecalculoipi, aliqipi, valoripi, isentasipi, outrasipi, basecalculoiss, aliqiss, valoriss, isentasiss, outrasiss, basecalculosubtribut, aliqsubtribut, valorsubtribut, valordesconto, valordespesa, cstiss) VALUES (1, 1, 1, 5933, 1, '2024-03-05', 2, 0, 'UN', 1.0000, 1000.000000, 1000.00, 0.00, 0.0000, 0.00, 0.00, 0.00, 0.00, 0.0000, 0.00, 0.00, 0.00, 1000.00, 2.0000, 20.00, 0.00, 0.00, 0.00, 0.0000, 0.00, 0.00, 0.00, '1');
INSERT INTO public.lctofissaiproduto (codigoempresa, chavelctofissai, seq, codigocfop, codigoestab, datalctofis, codigoproduto, codigosituacaotribut, unidademedida, quantidade, valorunitario, valortotal, basecalculoicms, aliqicms, valoricms, isentasicms, outrasicms, basecalculoipi, aliqipi, valoripi, isentasipi, outrasipi, basecalculoiss, aliqiss, valoriss, isentasiss, outrasiss, basecalculosubtribut, aliqsubtribut, valorsubtribut, valordesconto, valordespesa, cstiss) VALUES (1, 2, 1, 5933, 1, '2024-03-05', 2, 0, 'UN', 1.0000, 1100.000000, 1100.00, 0.00, 0.0000, 0.00, 0.00, 0.00, 0.00, 0.0000, 0.00, 0.00, 0.00, 1100.00, 2.0000, 22.00, 0.00, 0.00, 0.00, 0.0000, 0.00, 0.00, 0.00, '1');
INSERT INTO public.lctofissaiproduto (codigoempresa, chavelctofissai, seq, codigocfop, codigoestab, datalctofis, codigoproduto, codigosituacaotribut, unidademedida, quantidade, valorunitario, valortotal, basecalculoicms, aliqicms, valoricms, isentasicms, outrasicms, basecalculoipi, aliqipi, valoripi, isentasipi, outrasipi, basecalculoiss, aliqiss, valoriss, isentasiss, outrasiss, basecalculosubtribut, aliqsubtribut, valorsubtribut, valordesconto, valordespesa, cstiss) VALUES (1, 3, 1, 5933, 1, '2024-03-05', 2, 0, 'UN', 1.0000, 1400.000000, 1400.00, 0.00, 0.0000, 0.00, 0.00, 0.00, 0.00, 0.0000, 0.00, 0.00, 0.00, 1400.00, 2.0000, 28.00, 0.00, 0.00, 0.00, 0.0000, 0.00, 0.00, 0.00, '1');
INSERT INTO public.lctofissaiproduto (codigoempresa, chavelctofissai, seq, codigocfop, codigoestab, datalctofis, codigoproduto, codigosituacaotribut, unidademedida, quantidade, valorunitario, valortotal, basecalculoicms, aliqicms, valoricms, isentasicms, outrasicms, basecalculoipi, aliqipi, valoripi, isentasipi, outrasipi, basecalculoiss, aliqiss, valoriss, isentasiss, outrasiss, basecalculosubtribut, aliqsubtribut, valorsubtribut, valordesconto, valordespesa, cstiss) VALUES (1, 4, 1, 5933, 1, '2024-03-05', 2, 0, 'UN', 1.0000, 1500.000000, 1500.00, 0.00, 0.0000, 0.00, 0.00, 0.00, 0.00, 0.0000, 0.00, 0.00, 0.00, 1500.00, 2.0000, 30.00, 0.00, 0.00, 0.00, 0.0000, 0.00, 0.00, 0.00, '1');


--
-- Data for Name: lctofissairetido; Type: TABLE DATA; Schema: public; Owner: -
--



--
-- Data for Name: lctofissairetidopagamento; Type: TABLE DATA; Schema: public; Owner: -
--



--
-- Data for Name: lctofissaivaloriss; Type: TABLE DATA; Schema: public; Owner: -
--

INSERT INTO public.lctofissaivaloriss (codigoempresa, chavelctofissai, codigocampo, valor) VALUES (1, 1, 145, 'N');
INSERT INTO public.lctofissaivaloriss (codigoempresa, chavelctofissai, codigocampo, valor) VALUES (1, 1, 146, '0');
INSERT INTO public.lctofissaivaloriss (codigoempresa, chavelctofissai, codigocampo, valor) VALUES (1, 1, 147, 'P');
INSERT INTO public.lctofissaivaloriss (codigoempresa, chavelctofissai, codigocampo, valor) VALUES (1, 1, 148, '6201501');
INSERT INTO public.lctofissaivaloriss (codigoempresa, chavelctofissai, codigocampo, valor) VALUES (1, 2, 145, 'N');
INSERT INTO public.lctofissaivaloriss (codigoempresa, chavelctofissai, codigocampo, valor) VALUES (1, 2, 146, '0');
INSERT INTO public.lctofissaivaloriss (codigoempresa, chavelctofissai, codigocampo, valor) VALUES (1, 2, 147, 'P');
INSERT INTO public.lctofissaivaloriss (codigoempresa, chavelctofissai, codigocampo, valor) VALUES (1, 2, 148, '6201501');
INSERT INTO public.lctofissaivaloriss (codigoempresa, chavelctofissai, codigocampo, valor) VALUES (1, 3, 145, 'N');
INSERT INTO public.lctofissaivaloriss (codigoempresa, chavelctofissai, codigocampo, valor) VALUES (1, 3, 146, '0');
INSERT INTO public.lctofissaivaloriss (codigoempresa, chavelctofissai, codigocampo, valor) VALUES (1, 3, 147, 'P');
INSERT INTO public.lctofissaivaloriss (codigoempresa, chavelctofissai, codigocampo, valor) VALUES (1, 3, 148, '6201501');
INSERT INTO public.lctofissaivaloriss (codigoempresa, chavelctofissai, codigocampo, valor) VALUES (1, 4, 145, 'N');
INSERT INTO public.lctofissaivaloriss (codigoempresa, chavelctofissai, codigocampo, valor) VALUES (1, 4, 146, '0');
INSERT INTO public.lctofissaivaloriss (codigoempresa, chavelctofissai, codigocampo, valor) VALUES (1, 4, 147, 'F');
INSERT INTO public.lctofissaivaloriss (codigoempresa, chavelctofissai, codigocampo, valor) VALUES (1, 4, 148, '6201501');


--
-- Data for Name: lctogerdovra; Type: TABLE DATA; Schema: public; Owner: -
--



--
-- Data for Name: leitransparencia; Type: TABLE DATA; Schema: public; Owner: -
--



--
-- Data for Name: leitranspservico; Type: TABLE DATA; Schema: public; Owner: -
--



--
-- Data for Name: leitranspservicoaliquota; Type: TABLE DATA; Schema: public; Owner: -
--



--
-- Data for Name: loterpsapiterceiros; Type: TABLE DATA; Schema: public; Owner: -
--



--
-- Data for Name: loterpsprotocolo; Type: TABLE DATA; Schema: public; Owner: -
--



--
-- Data for Name: moeda; Type: TABLE DATA; Schema: public; Owner: -
--



--
-- Data for Name: municipio; Type: TABLE DATA; Schema: public; Owner: -
--

INSERT INTO public.municipio (siglaestado, codigomunic, nomemunic, codigomunicipio, codigorais, codigofederal, codigosecund, codigoestad, valorminissretido, integrarnfseapiterc) VALUES ('SC', 137, 'São José', 4216602, NULL, NULL, NULL, NULL, NULL, '0');
INSERT INTO public.municipio (siglaestado, codigomunic, nomemunic, codigomunicipio, codigorais, codigofederal, codigosecund, codigoestad, valorminissretido, integrarnfseapiterc) VALUES ('PR', 69, 'Curitiba', 4106902, NULL, NULL, NULL, NULL, NULL, '0');


--
-- Data for Name: notaentrada; Type: TABLE DATA; Schema: public; Owner: -
--



--
-- Data for Name: notaentradactb; Type: TABLE DATA; Schema: public; Owner: -
--



--
-- Data for Name: notaentradaparcela; Type: TABLE DATA; Schema: public; Owner: -
--



--
-- Data for Name: notaentradaparcelabaixa; Type: TABLE DATA; Schema: public; Owner: -
--



--
-- Data for Name: notapromissoria; Type: TABLE DATA; Schema: public; Owner: -
--



--
-- Data for Name: numerorecibo; Type: TABLE DATA; Schema: public; Owner: -
--



--
-- Data for Name: obraorcamentoctb; Type: TABLE DATA; Schema: public; Owner: -
--



--
-- Data for Name: opcaoapuracaoempresa; Type: TABLE DATA; Schema: public; Owner: -
--

INSERT INTO public.opcaoapuracaoempresa (codigoempresa, dataopcao, tipoapuracao, regimeapuracao) VALUES (1, '2024-01-01', 2, NULL);


--
-- Data for Name: opcaoipi; Type: TABLE DATA; Schema: public; Owner: -
--

INSERT INTO public.opcaoipi (codigoempresa, dataopcao) VALUES (1, '2020-01-01');


--
-- Data for Name: opcaosistema; Type: TABLE DATA; Schema: public; Owner: -
--

INSERT INTO public.opcaosistema (codigoopcaosistema, vencimentopiscofinscsll, vencimentoirrf, tipocontrolecaixa, retencoesfin) VALUES (1, 0, 1, NULL, NULL);


--
-- Data for Name: pais; Type: TABLE DATA; Schema: public; Owner: -
--



--
-- Data for Name: permodulo; Type: TABLE DATA; Schema: public; Owner: -
--



--
-- Data for Name: perproduto; Type: TABLE DATA; Schema: public; Owner: -
--



--
-- Data for Name: pessoa; Type: TABLE DATA; Schema: public; Owner: -
--

INSERT INTO public.pessoa (codigopessoa, nomepessoa, tipoinscr, inscrfederal, inscrestad, inscrmunic, inscrprod, produtrural, tipofornecedor, sequencia, logradpessoa, enderecopessoa, numenderpessoa, complenderpessoa, bairroenderpessoa, cependerpessoa, siglaestado, codigomunic, dddfone, numerofone, email, paginainternet, aliqsimplesnacional) VALUES (900, 'Escritório', NULL, NULL, NULL, NULL, NULL, '0', NULL, 0, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL);
INSERT INTO public.pessoa (codigopessoa, nomepessoa, tipoinscr, inscrfederal, inscrestad, inscrmunic, inscrprod, produtrural, tipofornecedor, sequencia, logradpessoa, enderecopessoa, numenderpessoa, complenderpessoa, bairroenderpessoa, cependerpessoa, siglaestado, codigomunic, dddfone, numerofone, email, paginainternet, aliqsimplesnacional) VALUES (500, 'Outra', NULL, '99', NULL, NULL, NULL, '0', NULL, 0, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL);
INSERT INTO public.pessoa (codigopessoa, nomepessoa, tipoinscr, inscrfederal, inscrestad, inscrmunic, inscrprod, produtrural, tipofornecedor, sequencia, logradpessoa, enderecopessoa, numenderpessoa, complenderpessoa, bairroenderpessoa, cependerpessoa, siglaestado, codigomunic, dddfone, numerofone, email, paginainternet, aliqsimplesnacional) VALUES (800, 'Cliente Empresa Ltda', NULL, '66.666.666/0001-66', NULL, NULL, NULL, '0', NULL, 0, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL);
INSERT INTO public.pessoa (codigopessoa, nomepessoa, tipoinscr, inscrfederal, inscrestad, inscrmunic, inscrprod, produtrural, tipofornecedor, sequencia, logradpessoa, enderecopessoa, numenderpessoa, complenderpessoa, bairroenderpessoa, cependerpessoa, siglaestado, codigomunic, dddfone, numerofone, email, paginainternet, aliqsimplesnacional) VALUES (700, 'Cliente Um Ltda', NULL, NULL, NULL, NULL, NULL, '0', NULL, 0, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL);
INSERT INTO public.pessoa (codigopessoa, nomepessoa, tipoinscr, inscrfederal, inscrestad, inscrmunic, inscrprod, produtrural, tipofornecedor, sequencia, logradpessoa, enderecopessoa, numenderpessoa, complenderpessoa, bairroenderpessoa, cependerpessoa, siglaestado, codigomunic, dddfone, numerofone, email, paginainternet, aliqsimplesnacional) VALUES (901, 'Fornecedor A', 2, NULL, NULL, NULL, NULL, '0', 0, 1, 'Rua', 'Um', '10', NULL, 'Centro', '88100-000', 'SC', 137, NULL, NULL, NULL, NULL, 0.00);
INSERT INTO public.pessoa (codigopessoa, nomepessoa, tipoinscr, inscrfederal, inscrestad, inscrmunic, inscrprod, produtrural, tipofornecedor, sequencia, logradpessoa, enderecopessoa, numenderpessoa, complenderpessoa, bairroenderpessoa, cependerpessoa, siglaestado, codigomunic, dddfone, numerofone, email, paginainternet, aliqsimplesnacional) VALUES (902, 'Fornecedor B', 2, NULL, NULL, NULL, NULL, '0', 0, 1, 'Rua', 'Um', '10', NULL, 'Centro', '88100-000', 'SC', 137, NULL, NULL, NULL, NULL, 0.00);
INSERT INTO public.pessoa (codigopessoa, nomepessoa, tipoinscr, inscrfederal, inscrestad, inscrmunic, inscrprod, produtrural, tipofornecedor, sequencia, logradpessoa, enderecopessoa, numenderpessoa, complenderpessoa, bairroenderpessoa, cependerpessoa, siglaestado, codigomunic, dddfone, numerofone, email, paginainternet, aliqsimplesnacional) VALUES (903, 'Fornecedor Zeros', 2, '000.000.000-00', NULL, NULL, NULL, '0', 0, 1, 'Rua', 'Um', '10', NULL, 'Centro', '88100-000', 'SC', 137, NULL, NULL, NULL, NULL, 0.00);
INSERT INTO public.pessoa (codigopessoa, nomepessoa, tipoinscr, inscrfederal, inscrestad, inscrmunic, inscrprod, produtrural, tipofornecedor, sequencia, logradpessoa, enderecopessoa, numenderpessoa, complenderpessoa, bairroenderpessoa, cependerpessoa, siglaestado, codigomunic, dddfone, numerofone, email, paginainternet, aliqsimplesnacional) VALUES (904, 'Fornecedor Máscara Ltda', 2, '33.333.333/0001-33', NULL, NULL, NULL, '0', 0, 1, 'Rua', 'Um', '10', NULL, 'Centro', '88100-000', 'SC', 137, NULL, NULL, NULL, NULL, 0.00);
INSERT INTO public.pessoa (codigopessoa, nomepessoa, tipoinscr, inscrfederal, inscrestad, inscrmunic, inscrprod, produtrural, tipofornecedor, sequencia, logradpessoa, enderecopessoa, numenderpessoa, complenderpessoa, bairroenderpessoa, cependerpessoa, siglaestado, codigomunic, dddfone, numerofone, email, paginainternet, aliqsimplesnacional) VALUES (905, 'Fornecedor Trocado Ltda', 2, '22.222.222/0001-22', NULL, NULL, NULL, '0', 0, 1, 'Rua', 'Um', '10', NULL, 'Centro', '88100-000', 'SC', 137, NULL, NULL, NULL, NULL, 0.00);
INSERT INTO public.pessoa (codigopessoa, nomepessoa, tipoinscr, inscrfederal, inscrestad, inscrmunic, inscrprod, produtrural, tipofornecedor, sequencia, logradpessoa, enderecopessoa, numenderpessoa, complenderpessoa, bairroenderpessoa, cependerpessoa, siglaestado, codigomunic, dddfone, numerofone, email, paginainternet, aliqsimplesnacional) VALUES (906, 'Maria Souza', 1, '123.456.789-09', NULL, NULL, NULL, '0', 0, 1, 'Rua', 'Um', '10', NULL, 'Centro', '88100-000', 'SC', 137, NULL, NULL, NULL, NULL, 0.00);
INSERT INTO public.pessoa (codigopessoa, nomepessoa, tipoinscr, inscrfederal, inscrestad, inscrmunic, inscrprod, produtrural, tipofornecedor, sequencia, logradpessoa, enderecopessoa, numenderpessoa, complenderpessoa, bairroenderpessoa, cependerpessoa, siglaestado, codigomunic, dddfone, numerofone, email, paginainternet, aliqsimplesnacional) VALUES (907, 'Fornecedor Dígito Ltda', 2, '44.444.444/0001-00', NULL, NULL, NULL, '0', 0, 1, 'Rua', 'Um', '10', NULL, 'Centro', '88100-000', 'SC', 137, NULL, NULL, NULL, NULL, 0.00);
INSERT INTO public.pessoa (codigopessoa, nomepessoa, tipoinscr, inscrfederal, inscrestad, inscrmunic, inscrprod, produtrural, tipofornecedor, sequencia, logradpessoa, enderecopessoa, numenderpessoa, complenderpessoa, bairroenderpessoa, cependerpessoa, siglaestado, codigomunic, dddfone, numerofone, email, paginainternet, aliqsimplesnacional) VALUES (908, 'Fornecedor Espaços', 2, '   ', NULL, NULL, NULL, '0', 0, 1, 'Rua', 'Um', '10', NULL, 'Centro', '88100-000', 'SC', 137, NULL, NULL, NULL, NULL, 0.00);
INSERT INTO public.pessoa (codigopessoa, nomepessoa, tipoinscr, inscrfederal, inscrestad, inscrmunic, inscrprod, produtrural, tipofornecedor, sequencia, logradpessoa, enderecopessoa, numenderpessoa, complenderpessoa, bairroenderpessoa, cependerpessoa, siglaestado, codigomunic, dddfone, numerofone, email, paginainternet, aliqsimplesnacional) VALUES (909, 'Cliente Ação Ltda', 2, NULL, 'ISENTO', NULL, NULL, '0', 0, 0, NULL, 'Rua das Flores', NULL, NULL, 'Centro', '88100-000', 'SC', 137, NULL, NULL, NULL, NULL, 0.00);
INSERT INTO public.pessoa (codigopessoa, nomepessoa, tipoinscr, inscrfederal, inscrestad, inscrmunic, inscrprod, produtrural, tipofornecedor, sequencia, logradpessoa, enderecopessoa, numenderpessoa, complenderpessoa, bairroenderpessoa, cependerpessoa, siglaestado, codigomunic, dddfone, numerofone, email, paginainternet, aliqsimplesnacional) VALUES (910, 'Cliente Zeros Ltda', 2, '00.000.000/0000-00', 'ISENTO', NULL, NULL, '0', 0, 0, NULL, 'Rua das Flores', NULL, NULL, 'Centro', '88100-000', 'SC', 137, NULL, NULL, NULL, NULL, 0.00);


--
-- Data for Name: pessoacontabanc; Type: TABLE DATA; Schema: public; Owner: -
--



--
-- Data for Name: pessoacontato; Type: TABLE DATA; Schema: public; Owner: -
--



--
-- Data for Name: pessoaendereco; Type: TABLE DATA; Schema: public; Owner: -
--

INSERT INTO public.pessoaendereco (codigopessoafin, codigoendereco, nrendereco, padrao) VALUES (5, 1, '10', '1');
INSERT INTO public.pessoaendereco (codigopessoafin, codigoendereco, nrendereco, padrao) VALUES (6, 1, '10', '1');
INSERT INTO public.pessoaendereco (codigopessoafin, codigoendereco, nrendereco, padrao) VALUES (7, 1, '10', '1');
INSERT INTO public.pessoaendereco (codigopessoafin, codigoendereco, nrendereco, padrao) VALUES (8, 1, '10', '1');
INSERT INTO public.pessoaendereco (codigopessoafin, codigoendereco, nrendereco, padrao) VALUES (9, 1, '10', '1');
INSERT INTO public.pessoaendereco (codigopessoafin, codigoendereco, nrendereco, padrao) VALUES (16, 1, '10', '1');
INSERT INTO public.pessoaendereco (codigopessoafin, codigoendereco, nrendereco, padrao) VALUES (17, 1, '10', '1');
INSERT INTO public.pessoaendereco (codigopessoafin, codigoendereco, nrendereco, padrao) VALUES (13, 1, '10', '1');
INSERT INTO public.pessoaendereco (codigopessoafin, codigoendereco, nrendereco, padrao) VALUES (10, 1, '20', '1');
INSERT INTO public.pessoaendereco (codigopessoafin, codigoendereco, nrendereco, padrao) VALUES (11, 1, '20', '1');
INSERT INTO public.pessoaendereco (codigopessoafin, codigoendereco, nrendereco, padrao) VALUES (14, 1, '20', '1');
INSERT INTO public.pessoaendereco (codigopessoafin, codigoendereco, nrendereco, padrao) VALUES (15, 1, '20', '1');
INSERT INTO public.pessoaendereco (codigopessoafin, codigoendereco, nrendereco, padrao) VALUES (21, 1, '30', '1');


--
-- Data for Name: pessoafinanceiro; Type: TABLE DATA; Schema: public; Owner: -
--

INSERT INTO public.pessoafinanceiro (codigopessoafin, codigoempresa, codigoestab, codigopessoa, nome, apelido, tipoinscfederal, inscfederal, dtcadastro, sequencia, inscrestad, inscrmunic, observacao) VALUES (12, NULL, NULL, 900, 'Escritório', NULL, 1, NULL, NULL, 0, NULL, NULL, NULL);
INSERT INTO public.pessoafinanceiro (codigopessoafin, codigoempresa, codigoestab, codigopessoa, nome, apelido, tipoinscfederal, inscfederal, dtcadastro, sequencia, inscrestad, inscrmunic, observacao) VALUES (21, 5, 1, 800, 'Cliente Empresa Ltda', NULL, 2, '66.666.666/0001-66', NULL, 0, NULL, NULL, NULL);
INSERT INTO public.pessoafinanceiro (codigopessoafin, codigoempresa, codigoestab, codigopessoa, nome, apelido, tipoinscfederal, inscfederal, dtcadastro, sequencia, inscrestad, inscrmunic, observacao) VALUES (60, NULL, NULL, NULL, 'Fornecedor Sessenta', NULL, 1, NULL, NULL, 0, NULL, NULL, NULL);
INSERT INTO public.pessoafinanceiro (codigopessoafin, codigoempresa, codigoestab, codigopessoa, nome, apelido, tipoinscfederal, inscfederal, dtcadastro, sequencia, inscrestad, inscrmunic, observacao) VALUES (18, NULL, NULL, 700, 'Cliente Um Ltda', NULL, 1, '11.222.333/0001-81', NULL, 0, NULL, NULL, NULL);
INSERT INTO public.pessoafinanceiro (codigopessoafin, codigoempresa, codigoestab, codigopessoa, nome, apelido, tipoinscfederal, inscfederal, dtcadastro, sequencia, inscrestad, inscrmunic, observacao) VALUES (5, NULL, NULL, 901, 'Fornecedor A', NULL, 2, NULL, NULL, 0, NULL, NULL, NULL);
INSERT INTO public.pessoafinanceiro (codigopessoafin, codigoempresa, codigoestab, codigopessoa, nome, apelido, tipoinscfederal, inscfederal, dtcadastro, sequencia, inscrestad, inscrmunic, observacao) VALUES (7, NULL, NULL, 903, 'Fornecedor Zeros', NULL, 2, '000.000.000-00', NULL, 0, NULL, NULL, NULL);
INSERT INTO public.pessoafinanceiro (codigopessoafin, codigoempresa, codigoestab, codigopessoa, nome, apelido, tipoinscfederal, inscfederal, dtcadastro, sequencia, inscrestad, inscrmunic, observacao) VALUES (8, NULL, NULL, 904, 'Fornecedor Máscara Ltda', NULL, 2, '33.333.333/0001-33', NULL, 0, NULL, NULL, NULL);
INSERT INTO public.pessoafinanceiro (codigopessoafin, codigoempresa, codigoestab, codigopessoa, nome, apelido, tipoinscfederal, inscfederal, dtcadastro, sequencia, inscrestad, inscrmunic, observacao) VALUES (9, NULL, NULL, 905, 'Fornecedor Trocado Ltda', NULL, 2, '22.222.222/0001-22', NULL, 0, NULL, NULL, NULL);
INSERT INTO public.pessoafinanceiro (codigopessoafin, codigoempresa, codigoestab, codigopessoa, nome, apelido, tipoinscfederal, inscfederal, dtcadastro, sequencia, inscrestad, inscrmunic, observacao) VALUES (13, NULL, NULL, 906, 'Maria Souza', NULL, 1, '123.456.789-09', NULL, 0, NULL, NULL, NULL);
INSERT INTO public.pessoafinanceiro (codigopessoafin, codigoempresa, codigoestab, codigopessoa, nome, apelido, tipoinscfederal, inscfederal, dtcadastro, sequencia, inscrestad, inscrmunic, observacao) VALUES (16, NULL, NULL, 907, 'Fornecedor Dígito Ltda', NULL, 2, '44.444.444/0001-00', NULL, 0, NULL, NULL, NULL);
INSERT INTO public.pessoafinanceiro (codigopessoafin, codigoempresa, codigoestab, codigopessoa, nome, apelido, tipoinscfederal, inscfederal, dtcadastro, sequencia, inscrestad, inscrmunic, observacao) VALUES (17, NULL, NULL, 908, 'Fornecedor Espaços', NULL, 2, '   ', NULL, 0, NULL, NULL, NULL);
INSERT INTO public.pessoafinanceiro (codigopessoafin, codigoempresa, codigoestab, codigopessoa, nome, apelido, tipoinscfederal, inscfederal, dtcadastro, sequencia, inscrestad, inscrmunic, observacao) VALUES (10, NULL, NULL, 909, 'Cliente Ação Ltda', NULL, 1, NULL, NULL, 0, NULL, NULL, NULL);
INSERT INTO public.pessoafinanceiro (codigopessoafin, codigoempresa, codigoestab, codigopessoa, nome, apelido, tipoinscfederal, inscfederal, dtcadastro, sequencia, inscrestad, inscrmunic, observacao) VALUES (11, NULL, NULL, 910, 'Cliente Zeros Ltda', NULL, 1, NULL, NULL, 0, NULL, NULL, NULL);
INSERT INTO public.pessoafinanceiro (codigopessoafin, codigoempresa, codigoestab, codigopessoa, nome, apelido, tipoinscfederal, inscfederal, dtcadastro, sequencia, inscrestad, inscrmunic, observacao) VALUES (15, NULL, NULL, 906, 'Maria Souza', NULL, 1, NULL, NULL, 0, NULL, NULL, NULL);
INSERT INTO public.pessoafinanceiro (codigopessoafin, codigoempresa, codigoestab, codigopessoa, nome, apelido, tipoinscfederal, inscfederal, dtcadastro, sequencia, inscrestad, inscrmunic, observacao) VALUES (2, NULL, NULL, NULL, 'Escritório Dois', NULL, 1, NULL, NULL, 0, NULL, NULL, NULL);
INSERT INTO public.pessoafinanceiro (codigopessoafin, codigoempresa, codigoestab, codigopessoa, nome, apelido, tipoinscfederal, inscfederal, dtcadastro, sequencia, inscrestad, inscrmunic, observacao) VALUES (6, NULL, NULL, 902, 'Fornecedor B Ltda', NULL, 2, NULL, NULL, 0, NULL, NULL, NULL);
INSERT INTO public.pessoafinanceiro (codigopessoafin, codigoempresa, codigoestab, codigopessoa, nome, apelido, tipoinscfederal, inscfederal, dtcadastro, sequencia, inscrestad, inscrmunic, observacao) VALUES (14, NULL, NULL, 905, 'Cliente Máscara Comércio Ltda', NULL, 1, NULL, NULL, 0, NULL, NULL, NULL);


--
-- Data for Name: pessoafincliente; Type: TABLE DATA; Schema: public; Owner: -
--



--
-- Data for Name: pessoafinclientecusto; Type: TABLE DATA; Schema: public; Owner: -
--



--
-- Data for Name: pessoafinclientesegmento; Type: TABLE DATA; Schema: public; Owner: -
--



--
-- Data for Name: planoespec; Type: TABLE DATA; Schema: public; Owner: -
--

INSERT INTO public.planoespec (codigoempresa, contactb, tipoconta, classifconta, descrconta, natursaldo, codigocontapai, codigopessoa, tipopessoa) VALUES (3, 210, 1, '2.1', 'Fornecedores', NULL, NULL, NULL, NULL);
INSERT INTO public.planoespec (codigoempresa, contactb, tipoconta, classifconta, descrconta, natursaldo, codigocontapai, codigopessoa, tipopessoa) VALUES (3, 2101, 2, '2.1.1', 'Fornecedor Sessenta', NULL, NULL, 60, 'F');
INSERT INTO public.planoespec (codigoempresa, contactb, tipoconta, classifconta, descrconta, natursaldo, codigocontapai, codigopessoa, tipopessoa) VALUES (3, 2102, 2, '2.1.1', 'Cliente Um Ltda', NULL, 210, 700, 'C');


--
-- Data for Name: produto; Type: TABLE DATA; Schema: public; Owner: -
--

INSERT INTO public.produto (codigoempresa, codigoproduto, referenproduto, codigogrupoproduto, descrproduto, unidademedida, dataatualizacao, codigousuario, dnf, dacon, tipocredito, tipodebito, cstentrada, cstsaida, cstcofinsentrada, cstcofinssaida, tipocreditocofins, tipodebitocofins, indicadortipo, daconaliqpisent, daconaliqpissai, daconaliqcofinsent, daconaliqcofinssai) VALUES (1, 1, 'Outro', NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL);
INSERT INTO public.produto (codigoempresa, codigoproduto, referenproduto, codigogrupoproduto, descrproduto, unidademedida, dataatualizacao, codigousuario, dnf, dacon, tipocredito, tipodebito, cstentrada, cstsaida, cstcofinsentrada, cstcofinssaida, tipocreditocofins, tipodebitocofins, indicadortipo, daconaliqpisent, daconaliqpissai, daconaliqcofinsent, daconaliqcofinssai) VALUES (1, 2, 'Consultoria', 7, 'Consultoria', 'UN', '2026-12-18 10:18:34.528', 1, '0', '0', '4.3.07.00', '4.3.05.00', '50', '01', '50', '01', '4.3.07.00', '4.3.05.00', '1', 0.6500, 0.6500, 3.0000, 3.0000);


--
-- Data for Name: protocoloitem; Type: TABLE DATA; Schema: public; Owner: -
--



--
-- Data for Name: recibo; Type: TABLE DATA; Schema: public; Owner: -
--



--
-- Data for Name: reciboevento; Type: TABLE DATA; Schema: public; Owner: -
--



--
-- Data for Name: recibotitulos; Type: TABLE DATA; Schema: public; Owner: -
--



--
-- Data for Name: schema_referencias; Type: TABLE DATA; Schema: public; Owner: -
--

INSERT INTO public.schema_referencias (assinatura, verificado) VALUES ('c7c647cbb4228f5bc9455f3019c9b997faeb88bc', '2026-12-18 10:18:34.367');


--
-- Data for Name: schema_versao; Type: TABLE DATA; Schema: public; Owner: -
--

INSERT INTO public.schema_versao (biblioteca, arquivo, aplicado) VALUES ('suite', '001_suite.sql', '2026-12-18 10:18:34.02');
INSERT INTO public.schema_versao (biblioteca, arquivo, aplicado) VALUES ('suite', '002_cadastros.sql', '2026-12-18 10:18:34.086');
INSERT INTO public.schema_versao (biblioteca, arquivo, aplicado) VALUES ('suite', '003_faturamento.sql', '2026-12-18 10:18:34.118');
INSERT INTO public.schema_versao (biblioteca, arquivo, aplicado) VALUES ('suite', '004_transacoes.sql', '2026-12-18 10:18:34.191');
INSERT INTO public.schema_versao (biblioteca, arquivo, aplicado) VALUES ('suite', '005_plano_contabil.sql', '2026-12-18 10:18:34.198');
INSERT INTO public.schema_versao (biblioteca, arquivo, aplicado) VALUES ('suite', '007_escritorio_nfse.sql', '2026-12-18 10:18:34.2');
INSERT INTO public.schema_versao (biblioteca, arquivo, aplicado) VALUES ('suite', '009_cliente_baixa.sql', '2026-12-18 10:18:34.201');
INSERT INTO public.schema_versao (biblioteca, arquivo, aplicado) VALUES ('suite', '012_conversao_financeiro.sql', '2026-12-18 10:18:34.203');
INSERT INTO public.schema_versao (biblioteca, arquivo, aplicado) VALUES ('suite', '014_reajuste_servico_fixo.sql', '2026-12-18 10:18:34.205');
INSERT INTO public.schema_versao (biblioteca, arquivo, aplicado) VALUES ('suite', '015_certificado_escritorio.sql', '2026-12-18 10:18:34.21');
INSERT INTO public.schema_versao (biblioteca, arquivo, aplicado) VALUES ('suite', '016_feriado.sql', '2026-12-18 10:18:34.216');
INSERT INTO public.schema_versao (biblioteca, arquivo, aplicado) VALUES ('suite', '018_contabilidade.sql', '2026-12-18 10:18:34.221');
INSERT INTO public.schema_versao (biblioteca, arquivo, aplicado) VALUES ('suite', '019_estado_codigo_ibge.sql', '2026-12-18 10:18:34.222');
INSERT INTO public.schema_versao (biblioteca, arquivo, aplicado) VALUES ('suite', '022_transacao_linhas.sql', '2026-12-18 10:18:34.226');
INSERT INTO public.schema_versao (biblioteca, arquivo, aplicado) VALUES ('suite', '023_troco_devolucao.sql', '2026-12-18 10:18:34.227');
INSERT INTO public.schema_versao (biblioteca, arquivo, aplicado) VALUES ('suite', '026_apontamento.sql', '2026-12-18 10:18:34.228');
INSERT INTO public.schema_versao (biblioteca, arquivo, aplicado) VALUES ('suite', '028_protocolo_item.sql', '2026-12-18 10:18:34.23');
INSERT INTO public.schema_versao (biblioteca, arquivo, aplicado) VALUES ('suite', '031_conciliacao_bancaria.sql', '2026-12-18 10:18:34.233');
INSERT INTO public.schema_versao (biblioteca, arquivo, aplicado) VALUES ('suite', '035_contabil_dovra.sql', '2026-12-18 10:18:34.237');
INSERT INTO public.schema_versao (biblioteca, arquivo, aplicado) VALUES ('suite', '036_boleto_receber.sql', '2026-12-18 10:18:34.239');
INSERT INTO public.schema_versao (biblioteca, arquivo, aplicado) VALUES ('suite', '037_negociacao_titulos.sql', '2026-12-18 10:18:34.247');
INSERT INTO public.schema_versao (biblioteca, arquivo, aplicado) VALUES ('suite', '042_titulos_integracao.sql', '2026-12-18 10:18:34.262');
INSERT INTO public.schema_versao (biblioteca, arquivo, aplicado) VALUES ('suite', '043_bancos.sql', '2026-12-18 10:18:34.273');
INSERT INTO public.schema_versao (biblioteca, arquivo, aplicado) VALUES ('suite', '044_consulta_personalizada.sql', '2026-12-18 10:18:34.275');
INSERT INTO public.schema_versao (biblioteca, arquivo, aplicado) VALUES ('suite', '045_fiscal.sql', '2026-12-18 10:18:34.28');
INSERT INTO public.schema_versao (biblioteca, arquivo, aplicado) VALUES ('suite', '047_simples_nacional_escritorio.sql', '2026-12-18 10:18:34.281');
INSERT INTO public.schema_versao (biblioteca, arquivo, aplicado) VALUES ('suite', '048_fiscal_lancamentos.sql', '2026-12-18 10:18:34.332');
INSERT INTO public.schema_versao (biblioteca, arquivo, aplicado) VALUES ('suite', '049_duplicatas_fiscais.sql', '2026-12-18 10:18:34.358');
INSERT INTO public.schema_versao (biblioteca, arquivo, aplicado) VALUES ('suite', '050_inscricao_sem_mascara.sql', '2026-12-18 10:18:34.361');
INSERT INTO public.schema_versao (biblioteca, arquivo, aplicado) VALUES ('suite', '051_trava_execucao.sql', '2026-12-18 10:18:34.362');
INSERT INTO public.schema_versao (biblioteca, arquivo, aplicado) VALUES ('suite', '052_integracao_contabil_dovra.sql', '2026-12-18 10:18:34.363');


--
-- Data for Name: servicocontrato; Type: TABLE DATA; Schema: public; Owner: -
--

INSERT INTO public.servicocontrato (codigoescrit, codigocliente, irrf, pis, considlimpis, cofins, considlimcofins, csll, considlimcsll, inss, honorariobalanco, codigocaixaconta, diavcto, vencimentofixovar, vctosabdomfer, cfps, localprestacaoservico, databaixacliente, observbaixacliente, detalhcontrato, observcontrato, entegov) VALUES (3, 19, '0', '0', NULL, '0', NULL, '0', NULL, '0', '0', 1, 10, 0, 0, NULL, NULL, NULL, NULL, NULL, NULL, 0);
INSERT INTO public.servicocontrato (codigoescrit, codigocliente, irrf, pis, considlimpis, cofins, considlimcofins, csll, considlimcsll, inss, honorariobalanco, codigocaixaconta, diavcto, vencimentofixovar, vctosabdomfer, cfps, localprestacaoservico, databaixacliente, observbaixacliente, detalhcontrato, observcontrato, entegov) VALUES (3, 20, '0', '0', NULL, '0', NULL, '0', NULL, '0', '0', 1, 10, 0, 0, NULL, NULL, NULL, NULL, NULL, NULL, 0);


--
-- Data for Name: servicocontratocusto; Type: TABLE DATA; Schema: public; Owner: -
--



--
-- Data for Name: servicocontratodoc; Type: TABLE DATA; Schema: public; Owner: -
--



--
-- Data for Name: servicocontratoexcecaoinss; Type: TABLE DATA; Schema: public; Owner: -
--



--
-- Data for Name: servicocontratoexcecaoirrf; Type: TABLE DATA; Schema: public; Owner: -
--



--
-- Data for Name: servicocontratoexcecaoiss; Type: TABLE DATA; Schema: public; Owner: -
--



--
-- Data for Name: servicocontratoexcecaonbs; Type: TABLE DATA; Schema: public; Owner: -
--



--
-- Data for Name: servicodiferenciado; Type: TABLE DATA; Schema: public; Owner: -
--



--
-- Data for Name: servicoescrit; Type: TABLE DATA; Schema: public; Owner: -
--

INSERT INTO public.servicoescrit (codigoservicoescrit, descrservicoescrit, compldescrservicoescrit, unidservicoescrit, valorservicoescrit, tiposervico, irrf, pis, cofins, csll, iss, inss, honorariosalario, codigocaixaplano, codigomunicipal, indoperacao, codigonbs, codigocst, codigoclasstrib, codigoativfederal, codigoservicoescritagrup, formaqtdade, integracaofiscal, valorantservicoescrit, usaleitransparencia, codigoleitransp, aliquotaleitransp, codigoservicoibpt) VALUES (1, 'Consultoria', NULL, 'UN', 0.00, 1, '1', '0', '0', '0', '1', '1', '0', NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, 0, 'O', NULL, NULL, NULL, NULL, NULL);
INSERT INTO public.servicoescrit (codigoservicoescrit, descrservicoescrit, compldescrservicoescrit, unidservicoescrit, valorservicoescrit, tiposervico, irrf, pis, cofins, csll, iss, inss, honorariosalario, codigocaixaplano, codigomunicipal, indoperacao, codigonbs, codigocst, codigoclasstrib, codigoativfederal, codigoservicoescritagrup, formaqtdade, integracaofiscal, valorantservicoescrit, usaleitransparencia, codigoleitransp, aliquotaleitransp, codigoservicoibpt) VALUES (2, 'Honorários', NULL, NULL, 0.00, 1, '1', '0', '0', '0', '1', '1', '0', NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, 1, NULL, NULL, NULL, NULL, NULL, NULL);
INSERT INTO public.servicoescrit (codigoservicoescrit, descrservicoescrit, compldescrservicoescrit, unidservicoescrit, valorservicoescrit, tiposervico, irrf, pis, cofins, csll, iss, inss, honorariosalario, codigocaixaplano, codigomunicipal, indoperacao, codigonbs, codigocst, codigoclasstrib, codigoativfederal, codigoservicoescritagrup, formaqtdade, integracaofiscal, valorantservicoescrit, usaleitransparencia, codigoleitransp, aliquotaleitransp, codigoservicoibpt) VALUES (3, 'Honorários mensais', NULL, NULL, 0.00, 1, '1', '0', '0', '0', '1', '1', '0', NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, 1, NULL, NULL, NULL, NULL, NULL, NULL);


--
-- Data for Name: servicoescritctb; Type: TABLE DATA; Schema: public; Owner: -
--

INSERT INTO public.servicoescritctb (codigoescrit, codigoservicoescrit, codigotabctbfinvista, codigotabctbfinprazo) VALUES (1, 2, 1, 1);


--
-- Data for Name: servicofixo; Type: TABLE DATA; Schema: public; Owner: -
--

INSERT INTO public.servicofixo (codigoescrit, codigocliente, codigoservicoescrit, competinicialvalid, competfinalvalid, competultimoreajuste, competanteriorultimoreajuste, codigomoeda, valorservicofixo, valoranteriorservico, temporeajuste, periodoservicofixo, compldescr, observacaoservicofixo, codigousuario, datahoralcto, podeduplicarsn, origemdado) VALUES (3, 19, 3, '2024-01-01', NULL, NULL, NULL, NULL, 100.000000, 0.000000, 12, '1;2;3;4;5;6;7;8;9;10;11;12', NULL, NULL, NULL, NULL, '0', 1);
INSERT INTO public.servicofixo (codigoescrit, codigocliente, codigoservicoescrit, competinicialvalid, competfinalvalid, competultimoreajuste, competanteriorultimoreajuste, codigomoeda, valorservicofixo, valoranteriorservico, temporeajuste, periodoservicofixo, compldescr, observacaoservicofixo, codigousuario, datahoralcto, podeduplicarsn, origemdado) VALUES (3, 20, 3, '2024-01-01', NULL, NULL, NULL, NULL, 100.000000, 0.000000, 12, '1;2;3;4;5;6;7;8;9;10;11;12', NULL, NULL, NULL, NULL, '0', 1);


--
-- Data for Name: servicofixofaturado; Type: TABLE DATA; Schema: public; Owner: -
--

INSERT INTO public.servicofixofaturado (codigoescrit, codigopessoafin, codigoservicoescrit, competencia) VALUES (3, 19, 3, '2024-01-01');
INSERT INTO public.servicofixofaturado (codigoescrit, codigopessoafin, codigoservicoescrit, competencia) VALUES (3, 20, 3, '2024-01-01');


--
-- Data for Name: servicofixoreajuste; Type: TABLE DATA; Schema: public; Owner: -
--



--
-- Data for Name: serviconota; Type: TABLE DATA; Schema: public; Owner: -
--

INSERT INTO public.serviconota (codigoescrit, seriens, numerons, codigocliente, dataemissaons, databasens, vistaprazo, codigocaixaconta, valorbruto, valorservico, valorbonif, valorliquido, canceladans, impressans, observnota, periodonota, baseirrf, basecsll, basepis, basecofins, baseiss, baseinss, baseissretido, baseibsuf, baseibsmun, basecbs, valorirrf, valorcsll, valorpis, valorcofins, valoriss, valorinss, valorissretido, valoribsuf, valoribsmun, valorcbs, codigousuario, datahoralcto, origemdado, aliqirrf, aliqcsll, aliqpis, aliqcofins, aliqiss, aliqinss, aliqissretido, aliqibsuf, aliqibsmun, aliqcbs, codigoprotocolo, seqitempro) VALUES (12, 'A', 345, 10, '2024-03-05', '2024-03-01', 1, NULL, 1000.00, 1000.00, 0.00, 1000.00, '0', '0', NULL, NULL, 0.00, 0.00, 0.00, 0.00, 1000.00, 0.00, 0.00, 0.00, 0.00, 0.00, 0.00, 0.00, 0.00, 0.00, 20.00, 0.00, 0.00, 0.00, 0.00, 0.00, 5, '2024-03-05 08:00:00', 1, 0.00, 0.00, 0.00, 0.00, 2.0000, 0.00, 0.0000, 0.00, 0.00, 0.00, NULL, NULL);
INSERT INTO public.serviconota (codigoescrit, seriens, numerons, codigocliente, dataemissaons, databasens, vistaprazo, codigocaixaconta, valorbruto, valorservico, valorbonif, valorliquido, canceladans, impressans, observnota, periodonota, baseirrf, basecsll, basepis, basecofins, baseiss, baseinss, baseissretido, baseibsuf, baseibsmun, basecbs, valorirrf, valorcsll, valorpis, valorcofins, valoriss, valorinss, valorissretido, valoribsuf, valoribsmun, valorcbs, codigousuario, datahoralcto, origemdado, aliqirrf, aliqcsll, aliqpis, aliqcofins, aliqiss, aliqinss, aliqissretido, aliqibsuf, aliqibsmun, aliqcbs, codigoprotocolo, seqitempro) VALUES (12, 'A', 346, 11, '2024-03-05', '2024-03-01', 1, NULL, 1100.00, 1100.00, 0.00, 1100.00, '0', '0', NULL, NULL, 0.00, 0.00, 0.00, 0.00, 1100.00, 0.00, 0.00, 0.00, 0.00, 0.00, 0.00, 0.00, 0.00, 0.00, 22.00, 0.00, 0.00, 0.00, 0.00, 0.00, 5, '2024-03-05 08:00:00', 1, 0.00, 0.00, 0.00, 0.00, 2.0000, 0.00, 0.0000, 0.00, 0.00, 0.00, NULL, NULL);
INSERT INTO public.serviconota (codigoescrit, seriens, numerons, codigocliente, dataemissaons, databasens, vistaprazo, codigocaixaconta, valorbruto, valorservico, valorbonif, valorliquido, canceladans, impressans, observnota, periodonota, baseirrf, basecsll, basepis, basecofins, baseiss, baseinss, baseissretido, baseibsuf, baseibsmun, basecbs, valorirrf, valorcsll, valorpis, valorcofins, valoriss, valorinss, valorissretido, valoribsuf, valoribsmun, valorcbs, codigousuario, datahoralcto, origemdado, aliqirrf, aliqcsll, aliqpis, aliqcofins, aliqiss, aliqinss, aliqissretido, aliqibsuf, aliqibsmun, aliqcbs, codigoprotocolo, seqitempro) VALUES (12, 'A', 347, 14, '2024-03-05', '2024-03-01', 1, NULL, 1400.00, 1400.00, 0.00, 1400.00, '0', '0', NULL, NULL, 0.00, 0.00, 0.00, 0.00, 1400.00, 0.00, 0.00, 0.00, 0.00, 0.00, 0.00, 0.00, 0.00, 0.00, 28.00, 0.00, 0.00, 0.00, 0.00, 0.00, 5, '2024-03-05 08:00:00', 1, 0.00, 0.00, 0.00, 0.00, 2.0000, 0.00, 0.0000, 0.00, 0.00, 0.00, NULL, NULL);
INSERT INTO public.serviconota (codigoescrit, seriens, numerons, codigocliente, dataemissaons, databasens, vistaprazo, codigocaixaconta, valorbruto, valorservico, valorbonif, valorliquido, canceladans, impressans, observnota, periodonota, baseirrf, basecsll, basepis, basecofins, baseiss, baseinss, baseissretido, baseibsuf, baseibsmun, basecbs, valorirrf, valorcsll, valorpis, valorcofins, valoriss, valorinss, valorissretido, valoribsuf, valoribsmun, valorcbs, codigousuario, datahoralcto, origemdado, aliqirrf, aliqcsll, aliqpis, aliqcofins, aliqiss, aliqinss, aliqissretido, aliqibsuf, aliqibsmun, aliqcbs, codigoprotocolo, seqitempro) VALUES (12, 'A', 348, 15, '2024-03-05', '2024-03-01', 1, NULL, 1500.00, 1500.00, 0.00, 1500.00, '0', '0', NULL, NULL, 0.00, 0.00, 0.00, 0.00, 1500.00, 0.00, 0.00, 0.00, 0.00, 0.00, 0.00, 0.00, 0.00, 0.00, 30.00, 0.00, 0.00, 0.00, 0.00, 0.00, 5, '2024-03-05 08:00:00', 1, 0.00, 0.00, 0.00, 0.00, 2.0000, 0.00, 0.0000, 0.00, 0.00, 0.00, NULL, NULL);
INSERT INTO public.serviconota (codigoescrit, seriens, numerons, codigocliente, dataemissaons, databasens, vistaprazo, codigocaixaconta, valorbruto, valorservico, valorbonif, valorliquido, canceladans, impressans, observnota, periodonota, baseirrf, basecsll, basepis, basecofins, baseiss, baseinss, baseissretido, baseibsuf, baseibsmun, basecbs, valorirrf, valorcsll, valorpis, valorcofins, valoriss, valorinss, valorissretido, valoribsuf, valoribsmun, valorcbs, codigousuario, datahoralcto, origemdado, aliqirrf, aliqcsll, aliqpis, aliqcofins, aliqiss, aliqinss, aliqissretido, aliqibsuf, aliqibsmun, aliqcbs, codigoprotocolo, seqitempro) VALUES (12, 'B', 1, 21, '2024-03-05', '2024-03-01', 2, NULL, 500.00, 500.00, 0.00, 500.00, '0', '0', NULL, NULL, 1000.00, 1000.00, 1000.00, 1000.00, 1000.00, 1000.00, 1000.00, 0.00, 0.00, 0.00, 0.00, 0.00, 0.00, 0.00, 0.00, 0.00, 0.00, 0.00, 0.00, 0.00, 5, '2024-03-05 08:00:00', 1, 0.00, 0.00, 0.00, 0.00, 0.0000, 0.00, 0.0000, 0.00, 0.00, 0.00, NULL, NULL);
INSERT INTO public.serviconota (codigoescrit, seriens, numerons, codigocliente, dataemissaons, databasens, vistaprazo, codigocaixaconta, valorbruto, valorservico, valorbonif, valorliquido, canceladans, impressans, observnota, periodonota, baseirrf, basecsll, basepis, basecofins, baseiss, baseinss, baseissretido, baseibsuf, baseibsmun, basecbs, valorirrf, valorcsll, valorpis, valorcofins, valoriss, valorinss, valorissretido, valoribsuf, valoribsmun, valorcbs, codigousuario, datahoralcto, origemdado, aliqirrf, aliqcsll, aliqpis, aliqcofins, aliqiss, aliqinss, aliqissretido, aliqibsuf, aliqibsmun, aliqcbs, codigoprotocolo, seqitempro) VALUES (1, 'A', 15, 18, '2024-03-05', '2024-03-01', 2, NULL, 1000.00, 1000.00, 0.00, 1000.00, '0', '0', NULL, NULL, 1000.00, 1000.00, 1000.00, 1000.00, 1000.00, 1000.00, 1000.00, 0.00, 0.00, 0.00, 0.00, 0.00, 0.00, 0.00, 0.00, 0.00, 0.00, 0.00, 0.00, 0.00, 5, '2024-03-05 08:00:00', 1, 0.00, 0.00, 0.00, 0.00, 0.0000, 0.00, 0.0000, 0.00, 0.00, 0.00, NULL, NULL);
INSERT INTO public.serviconota (codigoescrit, seriens, numerons, codigocliente, dataemissaons, databasens, vistaprazo, codigocaixaconta, valorbruto, valorservico, valorbonif, valorliquido, canceladans, impressans, observnota, periodonota, baseirrf, basecsll, basepis, basecofins, baseiss, baseinss, baseissretido, baseibsuf, baseibsmun, basecbs, valorirrf, valorcsll, valorpis, valorcofins, valoriss, valorinss, valorissretido, valoribsuf, valoribsmun, valorcbs, codigousuario, datahoralcto, origemdado, aliqirrf, aliqcsll, aliqpis, aliqcofins, aliqiss, aliqinss, aliqissretido, aliqibsuf, aliqibsmun, aliqcbs, codigoprotocolo, seqitempro) VALUES (1, 'A', 16, 18, '2024-04-02', '2024-04-01', 2, NULL, 500.00, 500.00, 0.00, 500.00, '0', '0', NULL, NULL, 1000.00, 1000.00, 1000.00, 1000.00, 1000.00, 1000.00, 1000.00, 0.00, 0.00, 0.00, 0.00, 0.00, 0.00, 0.00, 0.00, 0.00, 0.00, 0.00, 0.00, 0.00, 5, '2024-04-02 08:00:00', 1, 0.00, 0.00, 0.00, 0.00, 0.0000, 0.00, 0.0000, 0.00, 0.00, 0.00, NULL, NULL);
INSERT INTO public.serviconota (codigoescrit, seriens, numerons, codigocliente, dataemissaons, databasens, vistaprazo, codigocaixaconta, valorbruto, valorservico, valorbonif, valorliquido, canceladans, impressans, observnota, periodonota, baseirrf, basecsll, basepis, basecofins, baseiss, baseinss, baseissretido, baseibsuf, baseibsmun, basecbs, valorirrf, valorcsll, valorpis, valorcofins, valoriss, valorinss, valorissretido, valoribsuf, valoribsmun, valorcbs, codigousuario, datahoralcto, origemdado, aliqirrf, aliqcsll, aliqpis, aliqcofins, aliqiss, aliqinss, aliqissretido, aliqibsuf, aliqibsmun, aliqcbs, codigoprotocolo, seqitempro) VALUES (3, 'A', 1, 19, '2024-01-15', '2024-01-15', 2, NULL, 100.00, 100.00, 0.00, 100.00, '0', '0', NULL, NULL, 0.00, 0.00, 0.00, 0.00, 0.00, 0.00, 0.00, 0.00, 0.00, 0.00, 0.00, 0.00, 0.00, 0.00, 0.00, 0.00, 0.00, 0.00, 0.00, 0.00, 1, '2024-06-20 09:00:00', 1, 0.00, 0.00, 0.00, 0.00, 0.0000, 0.00, 0.0000, 0.00, 0.00, 0.00, NULL, NULL);
INSERT INTO public.serviconota (codigoescrit, seriens, numerons, codigocliente, dataemissaons, databasens, vistaprazo, codigocaixaconta, valorbruto, valorservico, valorbonif, valorliquido, canceladans, impressans, observnota, periodonota, baseirrf, basecsll, basepis, basecofins, baseiss, baseinss, baseissretido, baseibsuf, baseibsmun, basecbs, valorirrf, valorcsll, valorpis, valorcofins, valoriss, valorinss, valorissretido, valoribsuf, valoribsmun, valorcbs, codigousuario, datahoralcto, origemdado, aliqirrf, aliqcsll, aliqpis, aliqcofins, aliqiss, aliqinss, aliqissretido, aliqibsuf, aliqibsmun, aliqcbs, codigoprotocolo, seqitempro) VALUES (3, 'A', 2, 20, '2024-01-15', '2024-01-15', 2, NULL, 100.00, 100.00, 0.00, 100.00, '0', '0', NULL, NULL, 0.00, 0.00, 0.00, 0.00, 0.00, 0.00, 0.00, 0.00, 0.00, 0.00, 0.00, 0.00, 0.00, 0.00, 0.00, 0.00, 0.00, 0.00, 0.00, 0.00, 1, '2024-06-20 09:00:00', 1, 0.00, 0.00, 0.00, 0.00, 0.0000, 0.00, 0.0000, 0.00, 0.00, 0.00, NULL, NULL);


--
-- Data for Name: serviconotacomplem; Type: TABLE DATA; Schema: public; Owner: -
--



--
-- Data for Name: serviconotactb; Type: TABLE DATA; Schema: public; Owner: -
--



--
-- Data for Name: serviconotaimposto; Type: TABLE DATA; Schema: public; Owner: -
--



--
-- Data for Name: serviconotaitem; Type: TABLE DATA; Schema: public; Owner: -
--

INSERT INTO public.serviconotaitem (codigoescrit, seriens, numerons, seqservnotaitem, codigoservicoescrit, obsservnotaitem, qtdadeservnotaitem, valorunitservnotaitem, valortotalservnotaitem, sitantecipacao, codigomunicipal, codigoativfederal, observleitransp) VALUES (12, 'A', 345, 1, 1, NULL, 1.00, 1000.00, 1000.00, NULL, NULL, NULL, NULL);
INSERT INTO public.serviconotaitem (codigoescrit, seriens, numerons, seqservnotaitem, codigoservicoescrit, obsservnotaitem, qtdadeservnotaitem, valorunitservnotaitem, valortotalservnotaitem, sitantecipacao, codigomunicipal, codigoativfederal, observleitransp) VALUES (12, 'A', 346, 1, 1, NULL, 1.00, 1100.00, 1100.00, NULL, NULL, NULL, NULL);
INSERT INTO public.serviconotaitem (codigoescrit, seriens, numerons, seqservnotaitem, codigoservicoescrit, obsservnotaitem, qtdadeservnotaitem, valorunitservnotaitem, valortotalservnotaitem, sitantecipacao, codigomunicipal, codigoativfederal, observleitransp) VALUES (12, 'A', 347, 1, 1, NULL, 1.00, 1400.00, 1400.00, NULL, NULL, NULL, NULL);
INSERT INTO public.serviconotaitem (codigoescrit, seriens, numerons, seqservnotaitem, codigoservicoescrit, obsservnotaitem, qtdadeservnotaitem, valorunitservnotaitem, valortotalservnotaitem, sitantecipacao, codigomunicipal, codigoativfederal, observleitransp) VALUES (12, 'A', 348, 1, 1, NULL, 1.00, 1500.00, 1500.00, NULL, NULL, NULL, NULL);
INSERT INTO public.serviconotaitem (codigoescrit, seriens, numerons, seqservnotaitem, codigoservicoescrit, obsservnotaitem, qtdadeservnotaitem, valorunitservnotaitem, valortotalservnotaitem, sitantecipacao, codigomunicipal, codigoativfederal, observleitransp) VALUES (1, 'A', 15, 1, 2, NULL, 1.00, 1000.00, 1000.00, NULL, NULL, NULL, NULL);
INSERT INTO public.serviconotaitem (codigoescrit, seriens, numerons, seqservnotaitem, codigoservicoescrit, obsservnotaitem, qtdadeservnotaitem, valorunitservnotaitem, valortotalservnotaitem, sitantecipacao, codigomunicipal, codigoativfederal, observleitransp) VALUES (1, 'A', 16, 1, 2, NULL, 1.00, 500.00, 500.00, NULL, NULL, NULL, NULL);
INSERT INTO public.serviconotaitem (codigoescrit, seriens, numerons, seqservnotaitem, codigoservicoescrit, obsservnotaitem, qtdadeservnotaitem, valorunitservnotaitem, valortotalservnotaitem, sitantecipacao, codigomunicipal, codigoativfederal, observleitransp) VALUES (3, 'A', 1, 1, 3, NULL, 1.00, 100.00, 100.00, 1, NULL, NULL, NULL);
INSERT INTO public.serviconotaitem (codigoescrit, seriens, numerons, seqservnotaitem, codigoservicoescrit, obsservnotaitem, qtdadeservnotaitem, valorunitservnotaitem, valortotalservnotaitem, sitantecipacao, codigomunicipal, codigoativfederal, observleitransp) VALUES (3, 'A', 2, 1, 3, NULL, 1.00, 100.00, 100.00, 1, NULL, NULL, NULL);


--
-- Data for Name: servicovariavel; Type: TABLE DATA; Schema: public; Owner: -
--



--
-- Data for Name: snbaseimpdet; Type: TABLE DATA; Schema: public; Owner: -
--



--
-- Data for Name: tabelactb; Type: TABLE DATA; Schema: public; Owner: -
--

INSERT INTO public.tabelactb (codigotabelactb, descrtabelactb, codigomodulo) VALUES (5, 'Pagamentos', 7);


--
-- Data for Name: tabelactbfin; Type: TABLE DATA; Schema: public; Owner: -
--

INSERT INTO public.tabelactbfin (codigoescrit, codigotabctbfin, descrtabctbfin, codigohistctb, complhistctb, contactb) VALUES (1, 1, 'Tabela', 21, 'Receita [NUMNOT].', 31101);


--
-- Data for Name: tabelactbfincaixaconta; Type: TABLE DATA; Schema: public; Owner: -
--



--
-- Data for Name: tabelactbfincaixaplano; Type: TABLE DATA; Schema: public; Owner: -
--



--
-- Data for Name: tabelactbregra; Type: TABLE DATA; Schema: public; Owner: -
--

INSERT INTO public.tabelactbregra (codigotabelactb, codigoregra, origemcontactb, naturezaregra, codigoempresa, contactb, codigohistorico, complementohist, regravalor, codigousuario, datahoraalteracao) VALUES (5, 1, 2, 1, 3, NULL, 10, 'Pgto [NomePessoa]', 'VALOR', NULL, NULL);
INSERT INTO public.tabelactbregra (codigotabelactb, codigoregra, origemcontactb, naturezaregra, codigoempresa, contactb, codigohistorico, complementohist, regravalor, codigousuario, datahoraalteracao) VALUES (5, 2, 0, -1, 3, 1101, 10, 'Pgto [NomePessoa]', 'VALOR', NULL, NULL);


--
-- Data for Name: tipologradouro; Type: TABLE DATA; Schema: public; Owner: -
--



--
-- Data for Name: titulos; Type: TABLE DATA; Schema: public; Owner: -
--



--
-- Data for Name: titulosbaixa; Type: TABLE DATA; Schema: public; Owner: -
--



--
-- Data for Name: travaexecucao; Type: TABLE DATA; Schema: public; Owner: -
--

INSERT INTO public.travaexecucao (chave, processo, desktop, nomeusuario, desde) VALUES (-4079200557488250242, 29221, 'vm', 'ADMIN', '2026-12-18 10:18:34');


--
-- Data for Name: usuario; Type: TABLE DATA; Schema: public; Owner: -
--



--
-- Data for Name: vendacomissaopagar; Type: TABLE DATA; Schema: public; Owner: -
--



--
-- Data for Name: vendacomissaopagarbaixa; Type: TABLE DATA; Schema: public; Owner: -
--



--
-- Data for Name: vendacomissaoreceber; Type: TABLE DATA; Schema: public; Owner: -
--



--
-- Data for Name: vendacomissaoreceberbaixa; Type: TABLE DATA; Schema: public; Owner: -
--



--
-- Data for Name: vendacomissaorecebercab; Type: TABLE DATA; Schema: public; Owner: -
--



--
-- Data for Name: vendactb; Type: TABLE DATA; Schema: public; Owner: -
--



--
-- Data for Name: vendaimovel; Type: TABLE DATA; Schema: public; Owner: -
--



--
-- Data for Name: vendaparcelareceber; Type: TABLE DATA; Schema: public; Owner: -
--



--
-- Data for Name: vendaparcelareceberbaixa; Type: TABLE DATA; Schema: public; Owner: -
--



--
-- Data for Name: vendaparcelarecebercab; Type: TABLE DATA; Schema: public; Owner: -
--



--
-- Data for Name: vendaparcelarepasse; Type: TABLE DATA; Schema: public; Owner: -
--



--
-- Data for Name: vendaparcelarepassebaixa; Type: TABLE DATA; Schema: public; Owner: -
--



--
-- Data for Name: versao; Type: TABLE DATA; Schema: public; Owner: -
--



--
-- Name: agencia agencia_pkey; Type: CONSTRAINT; Schema: public; Owner: -
--

ALTER TABLE ONLY public.agencia
    ADD CONSTRAINT agencia_pkey PRIMARY KEY (codigoagenciabanc);


--
-- Name: apontamento apontamento_pkey; Type: CONSTRAINT; Schema: public; Owner: -
--

ALTER TABLE ONLY public.apontamento
    ADD CONSTRAINT apontamento_pkey PRIMARY KEY (codigocfgapont, codigoempresa, codigoestab, codigoservicoescrit, dataapont, seqapont);


--
-- Name: banco banco_pkey; Type: CONSTRAINT; Schema: public; Owner: -
--

ALTER TABLE ONLY public.banco
    ADD CONSTRAINT banco_pkey PRIMARY KEY (codigobanco);


--
-- Name: boleto boleto_pkey; Type: CONSTRAINT; Schema: public; Owner: -
--

ALTER TABLE ONLY public.boleto
    ADD CONSTRAINT boleto_pkey PRIMARY KEY (codigoescrit, codigoboleto);


--
-- Name: caixa caixa_pkey; Type: CONSTRAINT; Schema: public; Owner: -
--

ALTER TABLE ONLY public.caixa
    ADD CONSTRAINT caixa_pkey PRIMARY KEY (codigoescrit, seqlcto);


--
-- Name: caixaconta caixaconta_pkey; Type: CONSTRAINT; Schema: public; Owner: -
--

ALTER TABLE ONLY public.caixaconta
    ADD CONSTRAINT caixaconta_pkey PRIMARY KEY (codigocaixaconta);


--
-- Name: caixaitem caixaitem_pkey; Type: CONSTRAINT; Schema: public; Owner: -
--

ALTER TABLE ONLY public.caixaitem
    ADD CONSTRAINT caixaitem_pkey PRIMARY KEY (codigoescrit, seqlcto, codigoservicoescrit);


--
-- Name: campoissestab campoissestab_pkey; Type: CONSTRAINT; Schema: public; Owner: -
--

ALTER TABLE ONLY public.campoissestab
    ADD CONSTRAINT campoissestab_pkey PRIMARY KEY (codigoempresa, codigoestab, codigocampo);


--
-- Name: centrocusto centrocusto_pkey; Type: CONSTRAINT; Schema: public; Owner: -
--

ALTER TABLE ONLY public.centrocusto
    ADD CONSTRAINT centrocusto_pkey PRIMARY KEY (codigoempresa, codigocentrocusto);


--
-- Name: certificadoescrit certificadoescrit_pkey; Type: CONSTRAINT; Schema: public; Owner: -
--

ALTER TABLE ONLY public.certificadoescrit
    ADD CONSTRAINT certificadoescrit_pkey PRIMARY KEY (codigoescrit);


--
-- Name: cfgempresafis cfgempresafis_pkey; Type: CONSTRAINT; Schema: public; Owner: -
--

ALTER TABLE ONLY public.cfgempresafis
    ADD CONSTRAINT cfgempresafis_pkey PRIMARY KEY (codigoempresa, codigoestab);


--
-- Name: cfgescritorio cfgescritorio_pkey; Type: CONSTRAINT; Schema: public; Owner: -
--

ALTER TABLE ONLY public.cfgescritorio
    ADD CONSTRAINT cfgescritorio_pkey PRIMARY KEY (codigoescrit);


--
-- Name: cfgnfse cfgnfse_pkey; Type: CONSTRAINT; Schema: public; Owner: -
--

ALTER TABLE ONLY public.cfgnfse
    ADD CONSTRAINT cfgnfse_pkey PRIMARY KEY (codigocfgnfse);


--
-- Name: cfgplanoespec cfgplanoespec_pkey; Type: CONSTRAINT; Schema: public; Owner: -
--

ALTER TABLE ONLY public.cfgplanoespec
    ADD CONSTRAINT cfgplanoespec_pkey PRIMARY KEY (codigoempresa);


--
-- Name: cfop cfop_pkey; Type: CONSTRAINT; Schema: public; Owner: -
--

ALTER TABLE ONLY public.cfop
    ADD CONSTRAINT cfop_pkey PRIMARY KEY (codigoempresa, codigoestab, codigocfop);


--
-- Name: chequedetalhe chequedetalhe_pkey; Type: CONSTRAINT; Schema: public; Owner: -
--

ALTER TABLE ONLY public.chequedetalhe
    ADD CONSTRAINT chequedetalhe_pkey PRIMARY KEY (codigoescrit, codigocheque, seqchequedet);


--
-- Name: cliente cliente_pkey; Type: CONSTRAINT; Schema: public; Owner: -
--

ALTER TABLE ONLY public.cliente
    ADD CONSTRAINT cliente_pkey PRIMARY KEY (codigocliente);


--
-- Name: clienteapiterceiros clienteapiterceiros_pkey; Type: CONSTRAINT; Schema: public; Owner: -
--

ALTER TABLE ONLY public.clienteapiterceiros
    ADD CONSTRAINT clienteapiterceiros_pkey PRIMARY KEY (codigocliente);


--
-- Name: clientecobranca clientecobranca_pkey; Type: CONSTRAINT; Schema: public; Owner: -
--

ALTER TABLE ONLY public.clientecobranca
    ADD CONSTRAINT clientecobranca_pkey PRIMARY KEY (codigocliente);


--
-- Name: clienteservicoescrit clienteservicoescrit_pkey; Type: CONSTRAINT; Schema: public; Owner: -
--

ALTER TABLE ONLY public.clienteservicoescrit
    ADD CONSTRAINT clienteservicoescrit_pkey PRIMARY KEY (codigocliente, codigoservicoescrit);


--
-- Name: cliservdescons cliservdescons_pkey; Type: CONSTRAINT; Schema: public; Owner: -
--

ALTER TABLE ONLY public.cliservdescons
    ADD CONSTRAINT cliservdescons_pkey PRIMARY KEY (codigocliente, codigoservicoescrit);


--
-- Name: consultapersonalizada consultapersonalizada_pkey; Type: CONSTRAINT; Schema: public; Owner: -
--

ALTER TABLE ONLY public.consultapersonalizada
    ADD CONSTRAINT consultapersonalizada_pkey PRIMARY KEY (codigoconsulta);


--
-- Name: contapaga contapaga_pkey; Type: CONSTRAINT; Schema: public; Owner: -
--

ALTER TABLE ONLY public.contapaga
    ADD CONSTRAINT contapaga_pkey PRIMARY KEY (codigoescrit, codigopessoa, numerodctocp, seqcp);


--
-- Name: contapagar contapagar_pkey; Type: CONSTRAINT; Schema: public; Owner: -
--

ALTER TABLE ONLY public.contapagar
    ADD CONSTRAINT contapagar_pkey PRIMARY KEY (codigoescrit, codigopessoa, numerodctocp);


--
-- Name: contareceber contareceber_pkey; Type: CONSTRAINT; Schema: public; Owner: -
--

ALTER TABLE ONLY public.contareceber
    ADD CONSTRAINT contareceber_pkey PRIMARY KEY (codigoescrit, numerodctocr);


--
-- Name: contareceberctb contareceberctb_pkey; Type: CONSTRAINT; Schema: public; Owner: -
--

ALTER TABLE ONLY public.contareceberctb
    ADD CONSTRAINT contareceberctb_pkey PRIMARY KEY (codigoescrit, numerodctocr, dovrachavelctoctb);


--
-- Name: contarecebida contarecebida_pkey; Type: CONSTRAINT; Schema: public; Owner: -
--

ALTER TABLE ONLY public.contarecebida
    ADD CONSTRAINT contarecebida_pkey PRIMARY KEY (codigoescrit, numerodctocr, seqcr);


--
-- Name: contatocomercial contatocomercial_pkey; Type: CONSTRAINT; Schema: public; Owner: -
--

ALTER TABLE ONLY public.contatocomercial
    ADD CONSTRAINT contatocomercial_pkey PRIMARY KEY (codigocontatocom);


--
-- Name: conversaocontabanccx conversaocontabanccx_pkey; Type: CONSTRAINT; Schema: public; Owner: -
--

ALTER TABLE ONLY public.conversaocontabanccx
    ADD CONSTRAINT conversaocontabanccx_pkey PRIMARY KEY (codigocaixaconta, codigoescrit);


--
-- Name: conversaocontaescrit conversaocontaescrit_pkey; Type: CONSTRAINT; Schema: public; Owner: -
--

ALTER TABLE ONLY public.conversaocontaescrit
    ADD CONSTRAINT conversaocontaescrit_pkey PRIMARY KEY (codigobanco, numeroagencia, numeroconta, digitoconta);


--
-- Name: cotacao cotacao_pkey; Type: CONSTRAINT; Schema: public; Owner: -
--

ALTER TABLE ONLY public.cotacao
    ADD CONSTRAINT cotacao_pkey PRIMARY KEY (codigomoeda, datacotacao);


--
-- Name: cstimposto cstimposto_pkey; Type: CONSTRAINT; Schema: public; Owner: -
--

ALTER TABLE ONLY public.cstimposto
    ADD CONSTRAINT cstimposto_pkey PRIMARY KEY (tipoimposto, codigocst);


--
-- Name: direitousuario direitousuario_pkey; Type: CONSTRAINT; Schema: public; Owner: -
--

ALTER TABLE ONLY public.direitousuario
    ADD CONSTRAINT direitousuario_pkey PRIMARY KEY (codigousuario, nomedireito);


--
-- Name: dovraacerto dovraacerto_pkey; Type: CONSTRAINT; Schema: public; Owner: -
--

ALTER TABLE ONLY public.dovraacerto
    ADD CONSTRAINT dovraacerto_pkey PRIMARY KEY (codigoescrit, codigoacerto);


--
-- Name: dovraacertoch dovraacertoch_pkey; Type: CONSTRAINT; Schema: public; Owner: -
--

ALTER TABLE ONLY public.dovraacertoch
    ADD CONSTRAINT dovraacertoch_pkey PRIMARY KEY (codigoescrit, codigoacerto, codigocaixa, codigocheque);


--
-- Name: dovraacertocor dovraacertocor_pkey; Type: CONSTRAINT; Schema: public; Owner: -
--

ALTER TABLE ONLY public.dovraacertocor
    ADD CONSTRAINT dovraacertocor_pkey PRIMARY KEY (codigoescrit, codigoacerto, codigovenda, codigocomissaorec);


--
-- Name: dovraacertocp dovraacertocp_pkey; Type: CONSTRAINT; Schema: public; Owner: -
--

ALTER TABLE ONLY public.dovraacertocp
    ADD CONSTRAINT dovraacertocp_pkey PRIMARY KEY (codigoescrit, codigoacerto, codigopagarcab, codigopagar);


--
-- Name: dovraacertocr dovraacertocr_pkey; Type: CONSTRAINT; Schema: public; Owner: -
--

ALTER TABLE ONLY public.dovraacertocr
    ADD CONSTRAINT dovraacertocr_pkey PRIMARY KEY (codigoescrit, codigoacerto, codigorecebercab, codigoreceber);


--
-- Name: dovraacertoctb dovraacertoctb_pkey; Type: CONSTRAINT; Schema: public; Owner: -
--

ALTER TABLE ONLY public.dovraacertoctb
    ADD CONSTRAINT dovraacertoctb_pkey PRIMARY KEY (codigoescrit, codigoacerto, dovrachavelctoctb);


--
-- Name: dovraacertocx dovraacertocx_pkey; Type: CONSTRAINT; Schema: public; Owner: -
--

ALTER TABLE ONLY public.dovraacertocx
    ADD CONSTRAINT dovraacertocx_pkey PRIMARY KEY (codigoescrit, codigoacerto, codigocaixa);


--
-- Name: dovraacertocxfincr dovraacertocxfincr_pkey; Type: CONSTRAINT; Schema: public; Owner: -
--

ALTER TABLE ONLY public.dovraacertocxfincr
    ADD CONSTRAINT dovraacertocxfincr_pkey PRIMARY KEY (codigoescrit, codigoacerto, numerodctocr, seqcr);


--
-- Name: dovraacertocxfinserviconota dovraacertocxfinserviconota_pkey; Type: CONSTRAINT; Schema: public; Owner: -
--

ALTER TABLE ONLY public.dovraacertocxfinserviconota
    ADD CONSTRAINT dovraacertocxfinserviconota_pkey PRIMARY KEY (codigoescrit, codigoacerto, seriens, numerons);


--
-- Name: dovraacertocxne dovraacertocxne_pkey; Type: CONSTRAINT; Schema: public; Owner: -
--

ALTER TABLE ONLY public.dovraacertocxne
    ADD CONSTRAINT dovraacertocxne_pkey PRIMARY KEY (codigoescrit, codigoacerto, codigonotaent, codigonotaentparcela, codigonotaentparcelabaixa);


--
-- Name: dovraacertocxtt dovraacertocxtt_pkey; Type: CONSTRAINT; Schema: public; Owner: -
--

ALTER TABLE ONLY public.dovraacertocxtt
    ADD CONSTRAINT dovraacertocxtt_pkey PRIMARY KEY (codigoescrit, codigotitulo, codigotitulobaixa, codigoacerto, codigocaixa, codigoconta);


--
-- Name: dovraacertocxvcp dovraacertocxvcp_pkey; Type: CONSTRAINT; Schema: public; Owner: -
--

ALTER TABLE ONLY public.dovraacertocxvcp
    ADD CONSTRAINT dovraacertocxvcp_pkey PRIMARY KEY (codigoescrit, codigovenda, codigocomissaopag, codigobaixa, codigoacerto, codigocaixa, codigoconta);


--
-- Name: dovraacertocxvcprep dovraacertocxvcprep_pkey; Type: CONSTRAINT; Schema: public; Owner: -
--

ALTER TABLE ONLY public.dovraacertocxvcprep
    ADD CONSTRAINT dovraacertocxvcprep_pkey PRIMARY KEY (codigoescrit, codigovenda, codigoparcela, codigopessoafin, codigobaixa, codigoacerto, codigocaixa, codigoconta);


--
-- Name: dovraacertocxvcr dovraacertocxvcr_pkey; Type: CONSTRAINT; Schema: public; Owner: -
--

ALTER TABLE ONLY public.dovraacertocxvcr
    ADD CONSTRAINT dovraacertocxvcr_pkey PRIMARY KEY (codigoescrit, codigovenda, codigocomissaorec, codigobaixa, codigoacerto, codigocaixa, codigoconta);


--
-- Name: dovraacertocxvcrparc dovraacertocxvcrparc_pkey; Type: CONSTRAINT; Schema: public; Owner: -
--

ALTER TABLE ONLY public.dovraacertocxvcrparc
    ADD CONSTRAINT dovraacertocxvcrparc_pkey PRIMARY KEY (codigoescrit, codigovenda, codigoparcela, codigobaixa, codigoacerto, codigocaixa, codigoconta);


--
-- Name: dovraacertodoc dovraacertodoc_pkey; Type: CONSTRAINT; Schema: public; Owner: -
--

ALTER TABLE ONLY public.dovraacertodoc
    ADD CONSTRAINT dovraacertodoc_pkey PRIMARY KEY (codigoescrit, codigoacerto, codigovendadoc);


--
-- Name: dovraacertonegociacao dovraacertonegociacao_pkey; Type: CONSTRAINT; Schema: public; Owner: -
--

ALTER TABLE ONLY public.dovraacertonegociacao
    ADD CONSTRAINT dovraacertonegociacao_pkey PRIMARY KEY (codigoescrit, codigoacerto);


--
-- Name: dovraacertorecibo dovraacertorecibo_pkey; Type: CONSTRAINT; Schema: public; Owner: -
--

ALTER TABLE ONLY public.dovraacertorecibo
    ADD CONSTRAINT dovraacertorecibo_pkey PRIMARY KEY (codigoescrit, codigoacerto, codigorecibo);


--
-- Name: dovraacertoremessa dovraacertoremessa_pkey; Type: CONSTRAINT; Schema: public; Owner: -
--

ALTER TABLE ONLY public.dovraacertoremessa
    ADD CONSTRAINT dovraacertoremessa_pkey PRIMARY KEY (codigoescrit, codigoacerto, codigocontabanc, codigoremessa);


--
-- Name: dovraacertott dovraacertott_pkey; Type: CONSTRAINT; Schema: public; Owner: -
--

ALTER TABLE ONLY public.dovraacertott
    ADD CONSTRAINT dovraacertott_pkey PRIMARY KEY (codigoescrit, codigoacerto, codigotitulo);


--
-- Name: dovracaixa dovracaixa_pkey; Type: CONSTRAINT; Schema: public; Owner: -
--

ALTER TABLE ONLY public.dovracaixa
    ADD CONSTRAINT dovracaixa_pkey PRIMARY KEY (codigoescrit, codigocaixa);


--
-- Name: dovracaixacusto dovracaixacusto_pkey; Type: CONSTRAINT; Schema: public; Owner: -
--

ALTER TABLE ONLY public.dovracaixacusto
    ADD CONSTRAINT dovracaixacusto_pkey PRIMARY KEY (codigoescrit, codigocaixa, codigocentrocusto);


--
-- Name: dovracbcomplemento dovracbcomplemento_pkey; Type: CONSTRAINT; Schema: public; Owner: -
--

ALTER TABLE ONLY public.dovracbcomplemento
    ADD CONSTRAINT dovracbcomplemento_pkey PRIMARY KEY (codigocomplemento);


--
-- Name: dovracbcomplementocx dovracbcomplementocx_pkey; Type: CONSTRAINT; Schema: public; Owner: -
--

ALTER TABLE ONLY public.dovracbcomplementocx
    ADD CONSTRAINT dovracbcomplementocx_pkey PRIMARY KEY (codigocomplemento, codigohistctb);


--
-- Name: dovracbcomplementoex dovracbcomplementoex_pkey; Type: CONSTRAINT; Schema: public; Owner: -
--

ALTER TABLE ONLY public.dovracbcomplementoex
    ADD CONSTRAINT dovracbcomplementoex_pkey PRIMARY KEY (codigocomplemento, codigoextrato);


--
-- Name: dovracbdefinicao dovracbdefinicao_pkey; Type: CONSTRAINT; Schema: public; Owner: -
--

ALTER TABLE ONLY public.dovracbdefinicao
    ADD CONSTRAINT dovracbdefinicao_pkey PRIMARY KEY (codigohistctb);


--
-- Name: dovracbextrato dovracbextrato_pkey; Type: CONSTRAINT; Schema: public; Owner: -
--

ALTER TABLE ONLY public.dovracbextrato
    ADD CONSTRAINT dovracbextrato_pkey PRIMARY KEY (codigoextrato);


--
-- Name: dovracentrocusto dovracentrocusto_pkey; Type: CONSTRAINT; Schema: public; Owner: -
--

ALTER TABLE ONLY public.dovracentrocusto
    ADD CONSTRAINT dovracentrocusto_pkey PRIMARY KEY (codigocentrocusto);


--
-- Name: dovracfgcentrocusto dovracfgcentrocusto_pkey; Type: CONSTRAINT; Schema: public; Owner: -
--

ALTER TABLE ONLY public.dovracfgcentrocusto
    ADD CONSTRAINT dovracfgcentrocusto_pkey PRIMARY KEY (codigocfgcusto);


--
-- Name: dovracfgconta dovracfgconta_pkey; Type: CONSTRAINT; Schema: public; Owner: -
--

ALTER TABLE ONLY public.dovracfgconta
    ADD CONSTRAINT dovracfgconta_pkey PRIMARY KEY (codigocfgconta);


--
-- Name: dovracfgfinanceiro dovracfgfinanceiro_n_pkey; Type: CONSTRAINT; Schema: public; Owner: -
--

ALTER TABLE ONLY public.dovracfgfinanceiro
    ADD CONSTRAINT dovracfgfinanceiro_n_pkey PRIMARY KEY (codigoescrit);


--
-- Name: dovracfgincorporacao dovracfgincorporacao_pkey; Type: CONSTRAINT; Schema: public; Owner: -
--

ALTER TABLE ONLY public.dovracfgincorporacao
    ADD CONSTRAINT dovracfgincorporacao_pkey PRIMARY KEY (codigoescrit);


--
-- Name: dovracfgvenda dovracfgvenda_pkey; Type: CONSTRAINT; Schema: public; Owner: -
--

ALTER TABLE ONLY public.dovracfgvenda
    ADD CONSTRAINT dovracfgvenda_pkey PRIMARY KEY (codigoescrit);


--
-- Name: dovracfgzeramento dovracfgzeramento_pkey; Type: CONSTRAINT; Schema: public; Owner: -
--

ALTER TABLE ONLY public.dovracfgzeramento
    ADD CONSTRAINT dovracfgzeramento_pkey PRIMARY KEY (codigozeramento);


--
-- Name: dovracheque dovracheque_pkey; Type: CONSTRAINT; Schema: public; Owner: -
--

ALTER TABLE ONLY public.dovracheque
    ADD CONSTRAINT dovracheque_pkey PRIMARY KEY (codigoescrit, codigocheque);


--
-- Name: dovraconciliacao dovraconciliacao_pkey; Type: CONSTRAINT; Schema: public; Owner: -
--

ALTER TABLE ONLY public.dovraconciliacao
    ADD CONSTRAINT dovraconciliacao_pkey PRIMARY KEY (codigoconciliacao);


--
-- Name: dovraconciliacaocx dovraconciliacaocx_pkey; Type: CONSTRAINT; Schema: public; Owner: -
--

ALTER TABLE ONLY public.dovraconciliacaocx
    ADD CONSTRAINT dovraconciliacaocx_pkey PRIMARY KEY (codigoconciliacao, codigoescrit, codigocaixa);


--
-- Name: dovraconciliacaoex dovraconciliacaoex_pkey; Type: CONSTRAINT; Schema: public; Owner: -
--

ALTER TABLE ONLY public.dovraconciliacaoex
    ADD CONSTRAINT dovraconciliacaoex_pkey PRIMARY KEY (hashcode);


--
-- Name: dovraconta dovraconta_pkey; Type: CONSTRAINT; Schema: public; Owner: -
--

ALTER TABLE ONLY public.dovraconta
    ADD CONSTRAINT dovraconta_pkey PRIMARY KEY (codigoconta);


--
-- Name: dovracontacusto dovracontacusto_pkey; Type: CONSTRAINT; Schema: public; Owner: -
--

ALTER TABLE ONLY public.dovracontacusto
    ADD CONSTRAINT dovracontacusto_pkey PRIMARY KEY (codigoconta, codigocentrocusto);


--
-- Name: dovracontapagar dovracontapagar_pkey; Type: CONSTRAINT; Schema: public; Owner: -
--

ALTER TABLE ONLY public.dovracontapagar
    ADD CONSTRAINT dovracontapagar_pkey PRIMARY KEY (codigoescrit, codigopagarcab, codigopagar);


--
-- Name: dovracontapagarbaixa dovracontapagarbaixa_pkey; Type: CONSTRAINT; Schema: public; Owner: -
--

ALTER TABLE ONLY public.dovracontapagarbaixa
    ADD CONSTRAINT dovracontapagarbaixa_pkey PRIMARY KEY (codigoescrit, codigopagarcab, codigopagar, codigopagbaixa);


--
-- Name: dovracontapagarcab dovracontapagarcab_pkey; Type: CONSTRAINT; Schema: public; Owner: -
--

ALTER TABLE ONLY public.dovracontapagarcab
    ADD CONSTRAINT dovracontapagarcab_pkey PRIMARY KEY (codigoescrit, codigopagarcab);


--
-- Name: dovracontapagarcabctb dovracontapagarcabctb_pkey; Type: CONSTRAINT; Schema: public; Owner: -
--

ALTER TABLE ONLY public.dovracontapagarcabctb
    ADD CONSTRAINT dovracontapagarcabctb_pkey PRIMARY KEY (codigoescrit, codigopagarcab, dovrachavelctoctb);


--
-- Name: dovracontarateioautor dovracontarateioautor_pkey; Type: CONSTRAINT; Schema: public; Owner: -
--

ALTER TABLE ONLY public.dovracontarateioautor
    ADD CONSTRAINT dovracontarateioautor_pkey PRIMARY KEY (codigoconta);


--
-- Name: dovracontarateiorestr dovracontarateiorestr_pkey; Type: CONSTRAINT; Schema: public; Owner: -
--

ALTER TABLE ONLY public.dovracontarateiorestr
    ADD CONSTRAINT dovracontarateiorestr_pkey PRIMARY KEY (codigoconta, codigocentrocusto);


--
-- Name: dovracontareceber dovracontareceber_pkey; Type: CONSTRAINT; Schema: public; Owner: -
--

ALTER TABLE ONLY public.dovracontareceber
    ADD CONSTRAINT dovracontareceber_pkey PRIMARY KEY (codigoescrit, codigorecebercab, codigoreceber);


--
-- Name: dovracontareceberbaixa dovracontareceberbaixa_pkey; Type: CONSTRAINT; Schema: public; Owner: -
--

ALTER TABLE ONLY public.dovracontareceberbaixa
    ADD CONSTRAINT dovracontareceberbaixa_pkey PRIMARY KEY (codigoescrit, codigorecebercab, codigoreceber, codigorecbaixa);


--
-- Name: dovracontarecebercab dovracontarecebercab_pkey; Type: CONSTRAINT; Schema: public; Owner: -
--

ALTER TABLE ONLY public.dovracontarecebercab
    ADD CONSTRAINT dovracontarecebercab_pkey PRIMARY KEY (codigoescrit, codigorecebercab);


--
-- Name: dovracontarecebercabctb dovracontarecebercabctb_pkey; Type: CONSTRAINT; Schema: public; Owner: -
--

ALTER TABLE ONLY public.dovracontarecebercabctb
    ADD CONSTRAINT dovracontarecebercabctb_pkey PRIMARY KEY (codigoescrit, codigorecebercab, dovrachavelctoctb);


--
-- Name: dovracontareceberfiador dovracontareceberfiador_pkey; Type: CONSTRAINT; Schema: public; Owner: -
--

ALTER TABLE ONLY public.dovracontareceberfiador
    ADD CONSTRAINT dovracontareceberfiador_pkey PRIMARY KEY (codigoescrit, codigorecebercab, codigopessoafin);


--
-- Name: dovracontasaldo dovracontasaldo_pkey; Type: CONSTRAINT; Schema: public; Owner: -
--

ALTER TABLE ONLY public.dovracontasaldo
    ADD CONSTRAINT dovracontasaldo_pkey PRIMARY KEY (codigoescrit, codigoconta, datacaixa);


--
-- Name: dovracontatabelactb dovracontatabelactb_pkey; Type: CONSTRAINT; Schema: public; Owner: -
--

ALTER TABLE ONLY public.dovracontatabelactb
    ADD CONSTRAINT dovracontatabelactb_pkey PRIMARY KEY (codigoconta, tipocontactb);


--
-- Name: dovracotacao dovracotacao_pkey; Type: CONSTRAINT; Schema: public; Owner: -
--

ALTER TABLE ONLY public.dovracotacao
    ADD CONSTRAINT dovracotacao_pkey PRIMARY KEY (codigomoeda, datacotacao);


--
-- Name: dovraextrato dovraextrato_pkey; Type: CONSTRAINT; Schema: public; Owner: -
--

ALTER TABLE ONLY public.dovraextrato
    ADD CONSTRAINT dovraextrato_pkey PRIMARY KEY (hashcode);


--
-- Name: dovrahistorico dovrahistorico_pkey; Type: CONSTRAINT; Schema: public; Owner: -
--

ALTER TABLE ONLY public.dovrahistorico
    ADD CONSTRAINT dovrahistorico_pkey PRIMARY KEY (codigohistctb);


--
-- Name: dovralctoctb dovralctoctb_pkey; Type: CONSTRAINT; Schema: public; Owner: -
--

ALTER TABLE ONLY public.dovralctoctb
    ADD CONSTRAINT dovralctoctb_pkey PRIMARY KEY (codigoescrit, dovrachavelctoctb);


--
-- Name: dovralctoger dovralctoger_pkey; Type: CONSTRAINT; Schema: public; Owner: -
--

ALTER TABLE ONLY public.dovralctoger
    ADD CONSTRAINT dovralctoger_pkey PRIMARY KEY (codigoescrit, dovrachavelctoctb, codigocentrocusto, seq);


--
-- Name: dovramoeda dovramoeda_pkey; Type: CONSTRAINT; Schema: public; Owner: -
--

ALTER TABLE ONLY public.dovramoeda
    ADD CONSTRAINT dovramoeda_pkey PRIMARY KEY (codigomoeda);


--
-- Name: dovrazeramentoger dovrazeramentoger_pkey; Type: CONSTRAINT; Schema: public; Owner: -
--

ALTER TABLE ONLY public.dovrazeramentoger
    ADD CONSTRAINT dovrazeramentoger_pkey PRIMARY KEY (codigoescrit, datazerager, codigocentrocusto, codigoconta);


--
-- Name: duplicataent duplicataent_pkey; Type: CONSTRAINT; Schema: public; Owner: -
--

ALTER TABLE ONLY public.duplicataent
    ADD CONSTRAINT duplicataent_pkey PRIMARY KEY (codigoempresa, codigopessoa, chaveduplicataent);


--
-- Name: duplicataentparcela duplicataentparcela_pkey; Type: CONSTRAINT; Schema: public; Owner: -
--

ALTER TABLE ONLY public.duplicataentparcela
    ADD CONSTRAINT duplicataentparcela_pkey PRIMARY KEY (codigoempresa, codigopessoa, chaveduplicataent, numeroparcela);


--
-- Name: duplicataentpgto duplicataentpgto_pkey; Type: CONSTRAINT; Schema: public; Owner: -
--

ALTER TABLE ONLY public.duplicataentpgto
    ADD CONSTRAINT duplicataentpgto_pkey PRIMARY KEY (codigoempresa, codigopessoa, chaveduplicataent, numeroparcela, seq);


--
-- Name: duplicatasai duplicatasai_pkey; Type: CONSTRAINT; Schema: public; Owner: -
--

ALTER TABLE ONLY public.duplicatasai
    ADD CONSTRAINT duplicatasai_pkey PRIMARY KEY (codigoempresa, codigoestab, chaveduplicatasai);


--
-- Name: duplicatasaiparcela duplicatasaiparcela_pkey; Type: CONSTRAINT; Schema: public; Owner: -
--

ALTER TABLE ONLY public.duplicatasaiparcela
    ADD CONSTRAINT duplicatasaiparcela_pkey PRIMARY KEY (codigoempresa, codigoestab, chaveduplicatasai, numeroparcela);


--
-- Name: duplicatasaipgto duplicatasaipgto_pkey; Type: CONSTRAINT; Schema: public; Owner: -
--

ALTER TABLE ONLY public.duplicatasaipgto
    ADD CONSTRAINT duplicatasaipgto_pkey PRIMARY KEY (codigoempresa, codigoestab, chaveduplicatasai, numeroparcela, seq);


--
-- Name: empresa empresa_pkey; Type: CONSTRAINT; Schema: public; Owner: -
--

ALTER TABLE ONLY public.empresa
    ADD CONSTRAINT empresa_pkey PRIMARY KEY (codigoempresa);


--
-- Name: empresacfgboleto empresacfgboleto_pkey; Type: CONSTRAINT; Schema: public; Owner: -
--

ALTER TABLE ONLY public.empresacfgboleto
    ADD CONSTRAINT empresacfgboleto_pkey PRIMARY KEY (codigoescrit, codigoempresacfgboleto);


--
-- Name: endereco endereco_pkey; Type: CONSTRAINT; Schema: public; Owner: -
--

ALTER TABLE ONLY public.endereco
    ADD CONSTRAINT endereco_pkey PRIMARY KEY (codigoendereco);


--
-- Name: escritorio escritorio_pkey; Type: CONSTRAINT; Schema: public; Owner: -
--

ALTER TABLE ONLY public.escritorio
    ADD CONSTRAINT escritorio_pkey PRIMARY KEY (codigoescrit);


--
-- Name: escritorioapiterceiros escritorioapiterceiros_pkey; Type: CONSTRAINT; Schema: public; Owner: -
--

ALTER TABLE ONLY public.escritorioapiterceiros
    ADD CONSTRAINT escritorioapiterceiros_pkey PRIMARY KEY (codigoescrit);


--
-- Name: escritoriosimplesnacional escritoriosimplesnacional_pkey; Type: CONSTRAINT; Schema: public; Owner: -
--

ALTER TABLE ONLY public.escritoriosimplesnacional
    ADD CONSTRAINT escritoriosimplesnacional_pkey PRIMARY KEY (codigoescrit);


--
-- Name: estab estab_pkey; Type: CONSTRAINT; Schema: public; Owner: -
--

ALTER TABLE ONLY public.estab
    ADD CONSTRAINT estab_pkey PRIMARY KEY (codigoempresa, codigoestab);


--
-- Name: estado estado_pkey; Type: CONSTRAINT; Schema: public; Owner: -
--

ALTER TABLE ONLY public.estado
    ADD CONSTRAINT estado_pkey PRIMARY KEY (siglaestado);


--
-- Name: excecaoinss excecaoinss_pkey; Type: CONSTRAINT; Schema: public; Owner: -
--

ALTER TABLE ONLY public.excecaoinss
    ADD CONSTRAINT excecaoinss_pkey PRIMARY KEY (codigoexcecaoinss);


--
-- Name: excecaoinssservicoescrit excecaoinssservicoescrit_pkey; Type: CONSTRAINT; Schema: public; Owner: -
--

ALTER TABLE ONLY public.excecaoinssservicoescrit
    ADD CONSTRAINT excecaoinssservicoescrit_pkey PRIMARY KEY (codigoexcecaoinss, codigoservicoescrit);


--
-- Name: excecaoirrf excecaoirrf_pkey; Type: CONSTRAINT; Schema: public; Owner: -
--

ALTER TABLE ONLY public.excecaoirrf
    ADD CONSTRAINT excecaoirrf_pkey PRIMARY KEY (codigoexcecaoirrf);


--
-- Name: excecaoirrfservicoescrit excecaoirrfservicoescrit_pkey; Type: CONSTRAINT; Schema: public; Owner: -
--

ALTER TABLE ONLY public.excecaoirrfservicoescrit
    ADD CONSTRAINT excecaoirrfservicoescrit_pkey PRIMARY KEY (codigoexcecaoirrf, codigoservicoescrit);


--
-- Name: excecaoiss excecaoiss_pkey; Type: CONSTRAINT; Schema: public; Owner: -
--

ALTER TABLE ONLY public.excecaoiss
    ADD CONSTRAINT excecaoiss_pkey PRIMARY KEY (codigoexcecaoiss);


--
-- Name: excecaoissservicoescrit excecaoissservicoescrit_pkey; Type: CONSTRAINT; Schema: public; Owner: -
--

ALTER TABLE ONLY public.excecaoissservicoescrit
    ADD CONSTRAINT excecaoissservicoescrit_pkey PRIMARY KEY (codigoexcecaoiss, codigoservicoescrit);


--
-- Name: excecaonbs excecaonbs_pkey; Type: CONSTRAINT; Schema: public; Owner: -
--

ALTER TABLE ONLY public.excecaonbs
    ADD CONSTRAINT excecaonbs_pkey PRIMARY KEY (codigoexcecaonbs);


--
-- Name: excecaonbsservicoescrit excecaonbsservicoescrit_pkey; Type: CONSTRAINT; Schema: public; Owner: -
--

ALTER TABLE ONLY public.excecaonbsservicoescrit
    ADD CONSTRAINT excecaonbsservicoescrit_pkey PRIMARY KEY (codigoexcecaonbs, codigoservicoescrit);


--
-- Name: feriado feriado_pkey; Type: CONSTRAINT; Schema: public; Owner: -
--

ALTER TABLE ONLY public.feriado
    ADD CONSTRAINT feriado_pkey PRIMARY KEY (codigotabferiado, dataferiado);


--
-- Name: grupoproduto grupoproduto_pkey; Type: CONSTRAINT; Schema: public; Owner: -
--

ALTER TABLE ONLY public.grupoproduto
    ADD CONSTRAINT grupoproduto_pkey PRIMARY KEY (codigoempresa, codigogrupoproduto);


--
-- Name: historicoctb historicoctb_pkey; Type: CONSTRAINT; Schema: public; Owner: -
--

ALTER TABLE ONLY public.historicoctb
    ADD CONSTRAINT historicoctb_pkey PRIMARY KEY (codigohistctb);


--
-- Name: imposto imposto_pkey; Type: CONSTRAINT; Schema: public; Owner: -
--

ALTER TABLE ONLY public.imposto
    ADD CONSTRAINT imposto_pkey PRIMARY KEY (codigoimposto, variacaoimposto);


--
-- Name: impostobaixa impostobaixa_pkey; Type: CONSTRAINT; Schema: public; Owner: -
--

ALTER TABLE ONLY public.impostobaixa
    ADD CONSTRAINT impostobaixa_pkey PRIMARY KEY (chavecontroleimposto, seqimpostobaixa);


--
-- Name: impostocontrole impostocontrole_pkey; Type: CONSTRAINT; Schema: public; Owner: -
--

ALTER TABLE ONLY public.impostocontrole
    ADD CONSTRAINT impostocontrole_pkey PRIMARY KEY (chavecontroleimposto);


--
-- Name: lctoctb lctoctb_pkey; Type: CONSTRAINT; Schema: public; Owner: -
--

ALTER TABLE ONLY public.lctoctb
    ADD CONSTRAINT lctoctb_pkey PRIMARY KEY (codigoempresa, chavelctoctb);


--
-- Name: lctoctbdovra lctoctbdovra_pkey; Type: CONSTRAINT; Schema: public; Owner: -
--

ALTER TABLE ONLY public.lctoctbdovra
    ADD CONSTRAINT lctoctbdovra_pkey PRIMARY KEY (codigoescrit, dovrachavelctoctb);


--
-- Name: lctoctbintegradodovra lctoctbintegradodovra_pkey; Type: CONSTRAINT; Schema: public; Owner: -
--

ALTER TABLE ONLY public.lctoctbintegradodovra
    ADD CONSTRAINT lctoctbintegradodovra_pkey PRIMARY KEY (codigoempresa, chavelctoctb);


--
-- Name: lctofisent lctofisent_pkey; Type: CONSTRAINT; Schema: public; Owner: -
--

ALTER TABLE ONLY public.lctofisent
    ADD CONSTRAINT lctofisent_pkey PRIMARY KEY (codigoempresa, chavelctofisent);


--
-- Name: lctofisentcfop lctofisentcfop_pkey; Type: CONSTRAINT; Schema: public; Owner: -
--

ALTER TABLE ONLY public.lctofisentcfop
    ADD CONSTRAINT lctofisentcfop_pkey PRIMARY KEY (codigoempresa, chavelctofisent, codigocfop, tipoimposto);


--
-- Name: lctofisentproduto lctofisentproduto_pkey; Type: CONSTRAINT; Schema: public; Owner: -
--

ALTER TABLE ONLY public.lctofisentproduto
    ADD CONSTRAINT lctofisentproduto_pkey PRIMARY KEY (codigoempresa, chavelctofisent, seq);


--
-- Name: lctofisentretido lctofisentretido_pkey; Type: CONSTRAINT; Schema: public; Owner: -
--

ALTER TABLE ONLY public.lctofisentretido
    ADD CONSTRAINT lctofisentretido_pkey PRIMARY KEY (codigoempresa, chavelctofisentretido);


--
-- Name: lctofisentretidovaloriss lctofisentretidovaloriss_pkey; Type: CONSTRAINT; Schema: public; Owner: -
--

ALTER TABLE ONLY public.lctofisentretidovaloriss
    ADD CONSTRAINT lctofisentretidovaloriss_pkey PRIMARY KEY (codigoempresa, chavelctofisentretido, codigocampo);


--
-- Name: lctofisentvaloriss lctofisentvaloriss_pkey; Type: CONSTRAINT; Schema: public; Owner: -
--

ALTER TABLE ONLY public.lctofisentvaloriss
    ADD CONSTRAINT lctofisentvaloriss_pkey PRIMARY KEY (codigoempresa, chavelctofisent, codigocampo);


--
-- Name: lctofissai lctofissai_pkey; Type: CONSTRAINT; Schema: public; Owner: -
--

ALTER TABLE ONLY public.lctofissai
    ADD CONSTRAINT lctofissai_pkey PRIMARY KEY (codigoempresa, chavelctofissai);


--
-- Name: lctofissaicfop lctofissaicfop_pkey; Type: CONSTRAINT; Schema: public; Owner: -
--

ALTER TABLE ONLY public.lctofissaicfop
    ADD CONSTRAINT lctofissaicfop_pkey PRIMARY KEY (codigoempresa, chavelctofissai, codigocfop, tipoimposto);


--
-- Name: lctofissaipiscofins lctofissaipiscofins_pkey; Type: CONSTRAINT; Schema: public; Owner: -
--

ALTER TABLE ONLY public.lctofissaipiscofins
    ADD CONSTRAINT lctofissaipiscofins_pkey PRIMARY KEY (codigoempresa, chavelctofissai, seq);


--
-- Name: lctofissaiproduto lctofissaiproduto_pkey; Type: CONSTRAINT; Schema: public; Owner: -
--

ALTER TABLE ONLY public.lctofissaiproduto
    ADD CONSTRAINT lctofissaiproduto_pkey PRIMARY KEY (codigoempresa, chavelctofissai, seq);


--
-- Name: lctofissairetido lctofissairetido_pkey; Type: CONSTRAINT; Schema: public; Owner: -
--

ALTER TABLE ONLY public.lctofissairetido
    ADD CONSTRAINT lctofissairetido_pkey PRIMARY KEY (codigoempresa, chavelctofissai);


--
-- Name: lctofissairetidopagamento lctofissairetidopagamento_pkey; Type: CONSTRAINT; Schema: public; Owner: -
--

ALTER TABLE ONLY public.lctofissairetidopagamento
    ADD CONSTRAINT lctofissairetidopagamento_pkey PRIMARY KEY (codigoempresa, chavelctofissai, seq);


--
-- Name: lctofissaivaloriss lctofissaivaloriss_pkey; Type: CONSTRAINT; Schema: public; Owner: -
--

ALTER TABLE ONLY public.lctofissaivaloriss
    ADD CONSTRAINT lctofissaivaloriss_pkey PRIMARY KEY (codigoempresa, chavelctofissai, codigocampo);


--
-- Name: lctogerdovra lctogerdovra_pkey; Type: CONSTRAINT; Schema: public; Owner: -
--

ALTER TABLE ONLY public.lctogerdovra
    ADD CONSTRAINT lctogerdovra_pkey PRIMARY KEY (codigoescrit, dovrachavelctoctb, dovracodigocentrocusto, seq);


--
-- Name: leitransparencia leitransparencia_pkey; Type: CONSTRAINT; Schema: public; Owner: -
--

ALTER TABLE ONLY public.leitransparencia
    ADD CONSTRAINT leitransparencia_pkey PRIMARY KEY (codigoleitransp);


--
-- Name: leitranspservico leitranspservico_pkey; Type: CONSTRAINT; Schema: public; Owner: -
--

ALTER TABLE ONLY public.leitranspservico
    ADD CONSTRAINT leitranspservico_pkey PRIMARY KEY (codigoservicoibpt);


--
-- Name: leitranspservicoaliquota leitranspservicoaliquota_pkey; Type: CONSTRAINT; Schema: public; Owner: -
--

ALTER TABLE ONLY public.leitranspservicoaliquota
    ADD CONSTRAINT leitranspservicoaliquota_pkey PRIMARY KEY (codigoservicoibpt, siglaestado, seqaliquota);


--
-- Name: loterpsapiterceiros loterpsapiterceiros_pkey; Type: CONSTRAINT; Schema: public; Owner: -
--

ALTER TABLE ONLY public.loterpsapiterceiros
    ADD CONSTRAINT loterpsapiterceiros_pkey PRIMARY KEY (codigoescrit, numeroloterps, seriens, numerons);


--
-- Name: loterpsprotocolo loterpsprotocolo_pkey; Type: CONSTRAINT; Schema: public; Owner: -
--

ALTER TABLE ONLY public.loterpsprotocolo
    ADD CONSTRAINT loterpsprotocolo_pkey PRIMARY KEY (codigoescrit, numeroloterps);


--
-- Name: moeda moeda_pkey; Type: CONSTRAINT; Schema: public; Owner: -
--

ALTER TABLE ONLY public.moeda
    ADD CONSTRAINT moeda_pkey PRIMARY KEY (codigomoeda);


--
-- Name: municipio municipio_pkey; Type: CONSTRAINT; Schema: public; Owner: -
--

ALTER TABLE ONLY public.municipio
    ADD CONSTRAINT municipio_pkey PRIMARY KEY (siglaestado, codigomunic);


--
-- Name: notaentrada notaentrada_pkey; Type: CONSTRAINT; Schema: public; Owner: -
--

ALTER TABLE ONLY public.notaentrada
    ADD CONSTRAINT notaentrada_pkey PRIMARY KEY (codigoescrit, codigonotaent);


--
-- Name: notaentradactb notaentradactb_pkey; Type: CONSTRAINT; Schema: public; Owner: -
--

ALTER TABLE ONLY public.notaentradactb
    ADD CONSTRAINT notaentradactb_pkey PRIMARY KEY (codigoescrit, codigonotaentrada, dovrachavelctoctb);


--
-- Name: notaentradaparcela notaentradaparcela_pkey; Type: CONSTRAINT; Schema: public; Owner: -
--

ALTER TABLE ONLY public.notaentradaparcela
    ADD CONSTRAINT notaentradaparcela_pkey PRIMARY KEY (codigoescrit, codigonotaent, codigonotaentparcela);


--
-- Name: notaentradaparcelabaixa notaentradaparcelabaixa_pkey; Type: CONSTRAINT; Schema: public; Owner: -
--

ALTER TABLE ONLY public.notaentradaparcelabaixa
    ADD CONSTRAINT notaentradaparcelabaixa_pkey PRIMARY KEY (codigoescrit, codigonotaent, codigonotaentparcela, codigonotaentparcelabaixa);


--
-- Name: notapromissoria notapromissoria_pkey; Type: CONSTRAINT; Schema: public; Owner: -
--

ALTER TABLE ONLY public.notapromissoria
    ADD CONSTRAINT notapromissoria_pkey PRIMARY KEY (codigoescrit, codigonotapromissoria);


--
-- Name: numerorecibo numerorecibo_pkey; Type: CONSTRAINT; Schema: public; Owner: -
--

ALTER TABLE ONLY public.numerorecibo
    ADD CONSTRAINT numerorecibo_pkey PRIMARY KEY (codigoescrit, codigocaixaconta, despesareceita, numerorecibo);


--
-- Name: obraorcamentoctb obraorcamentoctb_pkey; Type: CONSTRAINT; Schema: public; Owner: -
--

ALTER TABLE ONLY public.obraorcamentoctb
    ADD CONSTRAINT obraorcamentoctb_pkey PRIMARY KEY (codigoescrit, codigoobraorcamento, dovrachavelctoctb);


--
-- Name: opcaoapuracaoempresa opcaoapuracaoempresa_pkey; Type: CONSTRAINT; Schema: public; Owner: -
--

ALTER TABLE ONLY public.opcaoapuracaoempresa
    ADD CONSTRAINT opcaoapuracaoempresa_pkey PRIMARY KEY (codigoempresa, dataopcao);


--
-- Name: opcaoipi opcaoipi_pkey; Type: CONSTRAINT; Schema: public; Owner: -
--

ALTER TABLE ONLY public.opcaoipi
    ADD CONSTRAINT opcaoipi_pkey PRIMARY KEY (codigoempresa, dataopcao);


--
-- Name: opcaosistema opcaosistema_pkey; Type: CONSTRAINT; Schema: public; Owner: -
--

ALTER TABLE ONLY public.opcaosistema
    ADD CONSTRAINT opcaosistema_pkey PRIMARY KEY (codigoopcaosistema);


--
-- Name: pais pais_pkey; Type: CONSTRAINT; Schema: public; Owner: -
--

ALTER TABLE ONLY public.pais
    ADD CONSTRAINT pais_pkey PRIMARY KEY (codigopais);


--
-- Name: permodulo permodulo_pkey; Type: CONSTRAINT; Schema: public; Owner: -
--

ALTER TABLE ONLY public.permodulo
    ADD CONSTRAINT permodulo_pkey PRIMARY KEY (codigomodulo);


--
-- Name: perproduto perproduto_pkey; Type: CONSTRAINT; Schema: public; Owner: -
--

ALTER TABLE ONLY public.perproduto
    ADD CONSTRAINT perproduto_pkey PRIMARY KEY (codigoproduto);


--
-- Name: pessoa pessoa_pkey; Type: CONSTRAINT; Schema: public; Owner: -
--

ALTER TABLE ONLY public.pessoa
    ADD CONSTRAINT pessoa_pkey PRIMARY KEY (codigopessoa);


--
-- Name: pessoacontabanc pessoacontabanc_pkey; Type: CONSTRAINT; Schema: public; Owner: -
--

ALTER TABLE ONLY public.pessoacontabanc
    ADD CONSTRAINT pessoacontabanc_pkey PRIMARY KEY (codigopessoafin, codigocontabanc);


--
-- Name: pessoacontato pessoacontato_pkey; Type: CONSTRAINT; Schema: public; Owner: -
--

ALTER TABLE ONLY public.pessoacontato
    ADD CONSTRAINT pessoacontato_pkey PRIMARY KEY (codigopessoafin, codigopessoacontato);


--
-- Name: pessoaendereco pessoaendereco_pkey; Type: CONSTRAINT; Schema: public; Owner: -
--

ALTER TABLE ONLY public.pessoaendereco
    ADD CONSTRAINT pessoaendereco_pkey PRIMARY KEY (codigopessoafin, codigoendereco);


--
-- Name: pessoafinanceiro pessoafinanceiro_pkey; Type: CONSTRAINT; Schema: public; Owner: -
--

ALTER TABLE ONLY public.pessoafinanceiro
    ADD CONSTRAINT pessoafinanceiro_pkey PRIMARY KEY (codigopessoafin);


--
-- Name: pessoafincliente pessoafincliente_pkey; Type: CONSTRAINT; Schema: public; Owner: -
--

ALTER TABLE ONLY public.pessoafincliente
    ADD CONSTRAINT pessoafincliente_pkey PRIMARY KEY (codigopessoafin);


--
-- Name: pessoafinclientecusto pessoafinclientecusto_pkey; Type: CONSTRAINT; Schema: public; Owner: -
--

ALTER TABLE ONLY public.pessoafinclientecusto
    ADD CONSTRAINT pessoafinclientecusto_pkey PRIMARY KEY (codigocliente, codigoservicoescrit, codigocentrocusto);


--
-- Name: pessoafinclientesegmento pessoafinclientesegmento_pkey; Type: CONSTRAINT; Schema: public; Owner: -
--

ALTER TABLE ONLY public.pessoafinclientesegmento
    ADD CONSTRAINT pessoafinclientesegmento_pkey PRIMARY KEY (codigopessoafin, datainiciosegmento);


--
-- Name: planoespec planoespec_novo_pkey; Type: CONSTRAINT; Schema: public; Owner: -
--

ALTER TABLE ONLY public.planoespec
    ADD CONSTRAINT planoespec_novo_pkey PRIMARY KEY (codigoempresa, contactb);


--
-- Name: produto produto_pkey; Type: CONSTRAINT; Schema: public; Owner: -
--

ALTER TABLE ONLY public.produto
    ADD CONSTRAINT produto_pkey PRIMARY KEY (codigoempresa, codigoproduto);


--
-- Name: protocoloitem protocoloitem_pkey; Type: CONSTRAINT; Schema: public; Owner: -
--

ALTER TABLE ONLY public.protocoloitem
    ADD CONSTRAINT protocoloitem_pkey PRIMARY KEY (codigoprotocolo, seqitempro);


--
-- Name: recibo recibo_pkey; Type: CONSTRAINT; Schema: public; Owner: -
--

ALTER TABLE ONLY public.recibo
    ADD CONSTRAINT recibo_pkey PRIMARY KEY (codigoescrit, codigorecibo);


--
-- Name: reciboevento reciboevento_pkey; Type: CONSTRAINT; Schema: public; Owner: -
--

ALTER TABLE ONLY public.reciboevento
    ADD CONSTRAINT reciboevento_pkey PRIMARY KEY (codigoescrit, codigorecibo, seqevento);


--
-- Name: recibotitulos recibotitulos_pkey; Type: CONSTRAINT; Schema: public; Owner: -
--

ALTER TABLE ONLY public.recibotitulos
    ADD CONSTRAINT recibotitulos_pkey PRIMARY KEY (codigoescrit, codigorecibo, codigoimovel, codigopessoafin, codigotitulo);


--
-- Name: schema_referencias schema_referencias_pkey; Type: CONSTRAINT; Schema: public; Owner: -
--

ALTER TABLE ONLY public.schema_referencias
    ADD CONSTRAINT schema_referencias_pkey PRIMARY KEY (assinatura);


--
-- Name: schema_versao schema_versao_pkey; Type: CONSTRAINT; Schema: public; Owner: -
--

ALTER TABLE ONLY public.schema_versao
    ADD CONSTRAINT schema_versao_pkey PRIMARY KEY (biblioteca, arquivo);


--
-- Name: servicocontrato servicocontrato_pkey; Type: CONSTRAINT; Schema: public; Owner: -
--

ALTER TABLE ONLY public.servicocontrato
    ADD CONSTRAINT servicocontrato_pkey PRIMARY KEY (codigoescrit, codigocliente);


--
-- Name: servicocontratocusto servicocontratocusto_pkey; Type: CONSTRAINT; Schema: public; Owner: -
--

ALTER TABLE ONLY public.servicocontratocusto
    ADD CONSTRAINT servicocontratocusto_pkey PRIMARY KEY (codigoescrit, codigocliente, codigoservicoescrit, codigocentrocusto);


--
-- Name: servicocontratodoc servicocontratodoc_pkey; Type: CONSTRAINT; Schema: public; Owner: -
--

ALTER TABLE ONLY public.servicocontratodoc
    ADD CONSTRAINT servicocontratodoc_pkey PRIMARY KEY (codigoescrit, codigocliente, seqdoc);


--
-- Name: servicocontratoexcecaoinss servicocontratoexcecaoinss_pkey; Type: CONSTRAINT; Schema: public; Owner: -
--

ALTER TABLE ONLY public.servicocontratoexcecaoinss
    ADD CONSTRAINT servicocontratoexcecaoinss_pkey PRIMARY KEY (codigoescrit, codigocliente, codigoexcecaoinss);


--
-- Name: servicocontratoexcecaoirrf servicocontratoexcecaoirrf_pkey; Type: CONSTRAINT; Schema: public; Owner: -
--

ALTER TABLE ONLY public.servicocontratoexcecaoirrf
    ADD CONSTRAINT servicocontratoexcecaoirrf_pkey PRIMARY KEY (codigoescrit, codigocliente, codigoexcecaoirrf);


--
-- Name: servicocontratoexcecaoiss servicocontratoexcecaoiss_pkey; Type: CONSTRAINT; Schema: public; Owner: -
--

ALTER TABLE ONLY public.servicocontratoexcecaoiss
    ADD CONSTRAINT servicocontratoexcecaoiss_pkey PRIMARY KEY (codigoescrit, codigocliente, codigoexcecaoiss);


--
-- Name: servicocontratoexcecaonbs servicocontratoexcecaonbs_pkey; Type: CONSTRAINT; Schema: public; Owner: -
--

ALTER TABLE ONLY public.servicocontratoexcecaonbs
    ADD CONSTRAINT servicocontratoexcecaonbs_pkey PRIMARY KEY (codigoescrit, codigocliente, codigoexcecaonbs);


--
-- Name: servicodiferenciado servicodiferenciado_pkey; Type: CONSTRAINT; Schema: public; Owner: -
--

ALTER TABLE ONLY public.servicodiferenciado
    ADD CONSTRAINT servicodiferenciado_pkey PRIMARY KEY (codigocliente, codigoservicoescrit);


--
-- Name: servicoescrit servicoescrit_pkey; Type: CONSTRAINT; Schema: public; Owner: -
--

ALTER TABLE ONLY public.servicoescrit
    ADD CONSTRAINT servicoescrit_pkey PRIMARY KEY (codigoservicoescrit);


--
-- Name: servicoescritctb servicoescritctb_pkey; Type: CONSTRAINT; Schema: public; Owner: -
--

ALTER TABLE ONLY public.servicoescritctb
    ADD CONSTRAINT servicoescritctb_pkey PRIMARY KEY (codigoescrit, codigoservicoescrit);


--
-- Name: servicofixo servicofixo_pkey; Type: CONSTRAINT; Schema: public; Owner: -
--

ALTER TABLE ONLY public.servicofixo
    ADD CONSTRAINT servicofixo_pkey PRIMARY KEY (codigoescrit, codigocliente, codigoservicoescrit, competinicialvalid);


--
-- Name: servicofixofaturado servicofixofaturado_pkey; Type: CONSTRAINT; Schema: public; Owner: -
--

ALTER TABLE ONLY public.servicofixofaturado
    ADD CONSTRAINT servicofixofaturado_pkey PRIMARY KEY (codigoescrit, codigopessoafin, codigoservicoescrit, competencia);


--
-- Name: servicofixoreajuste servicofixoreajuste_nova_pkey; Type: CONSTRAINT; Schema: public; Owner: -
--

ALTER TABLE ONLY public.servicofixoreajuste
    ADD CONSTRAINT servicofixoreajuste_nova_pkey PRIMARY KEY (codigoescrit, codigocliente, codigoservicoescrit, competinicialvalid, seq);


--
-- Name: serviconota serviconota_pkey; Type: CONSTRAINT; Schema: public; Owner: -
--

ALTER TABLE ONLY public.serviconota
    ADD CONSTRAINT serviconota_pkey PRIMARY KEY (codigoescrit, seriens, numerons);


--
-- Name: serviconotacomplem serviconotacomplem_pkey; Type: CONSTRAINT; Schema: public; Owner: -
--

ALTER TABLE ONLY public.serviconotacomplem
    ADD CONSTRAINT serviconotacomplem_pkey PRIMARY KEY (codigoescrit, seriens, numerons);


--
-- Name: serviconotactb serviconotactb_pkey; Type: CONSTRAINT; Schema: public; Owner: -
--

ALTER TABLE ONLY public.serviconotactb
    ADD CONSTRAINT serviconotactb_pkey PRIMARY KEY (codigoescrit, numerons, seriens, dovrachavelctoctb);


--
-- Name: serviconotaimposto serviconotaimposto_pkey; Type: CONSTRAINT; Schema: public; Owner: -
--

ALTER TABLE ONLY public.serviconotaimposto
    ADD CONSTRAINT serviconotaimposto_pkey PRIMARY KEY (codigoescrit, seriens, numerons, seqnotaimposto);


--
-- Name: serviconotaitem serviconotaitem_pkey; Type: CONSTRAINT; Schema: public; Owner: -
--

ALTER TABLE ONLY public.serviconotaitem
    ADD CONSTRAINT serviconotaitem_pkey PRIMARY KEY (codigoescrit, seriens, numerons, seqservnotaitem);


--
-- Name: servicovariavel servicovariavel_pkey; Type: CONSTRAINT; Schema: public; Owner: -
--

ALTER TABLE ONLY public.servicovariavel
    ADD CONSTRAINT servicovariavel_pkey PRIMARY KEY (codigoescrit, codigocliente, codigoservicoescrit, dataservvar, seqservvar);


--
-- Name: snbaseimpdet snbaseimpdet_pkey; Type: CONSTRAINT; Schema: public; Owner: -
--

ALTER TABLE ONLY public.snbaseimpdet
    ADD CONSTRAINT snbaseimpdet_pkey PRIMARY KEY (id);


--
-- Name: tabelactb tabelactb_pkey; Type: CONSTRAINT; Schema: public; Owner: -
--

ALTER TABLE ONLY public.tabelactb
    ADD CONSTRAINT tabelactb_pkey PRIMARY KEY (codigotabelactb);


--
-- Name: tabelactbfin tabelactbfin_pkey; Type: CONSTRAINT; Schema: public; Owner: -
--

ALTER TABLE ONLY public.tabelactbfin
    ADD CONSTRAINT tabelactbfin_pkey PRIMARY KEY (codigoescrit, codigotabctbfin);


--
-- Name: tabelactbfincaixaconta tabelactbfincaixaconta_pkey; Type: CONSTRAINT; Schema: public; Owner: -
--

ALTER TABLE ONLY public.tabelactbfincaixaconta
    ADD CONSTRAINT tabelactbfincaixaconta_pkey PRIMARY KEY (codigoescrit, codigocaixaconta);


--
-- Name: tabelactbfincaixaplano tabelactbfincaixaplano_pkey; Type: CONSTRAINT; Schema: public; Owner: -
--

ALTER TABLE ONLY public.tabelactbfincaixaplano
    ADD CONSTRAINT tabelactbfincaixaplano_pkey PRIMARY KEY (codigoescrit, codigotabctbfin, codigocaixaplano);


--
-- Name: tabelactbregra tabelactbregra_pkey; Type: CONSTRAINT; Schema: public; Owner: -
--

ALTER TABLE ONLY public.tabelactbregra
    ADD CONSTRAINT tabelactbregra_pkey PRIMARY KEY (codigotabelactb, codigoregra);


--
-- Name: tipologradouro tipologradouro_pkey; Type: CONSTRAINT; Schema: public; Owner: -
--

ALTER TABLE ONLY public.tipologradouro
    ADD CONSTRAINT tipologradouro_pkey PRIMARY KEY (codigotipolograd);


--
-- Name: titulos titulos_pkey; Type: CONSTRAINT; Schema: public; Owner: -
--

ALTER TABLE ONLY public.titulos
    ADD CONSTRAINT titulos_pkey PRIMARY KEY (codigoescrit, codigotitulo);


--
-- Name: titulosbaixa titulosbaixa_pkey; Type: CONSTRAINT; Schema: public; Owner: -
--

ALTER TABLE ONLY public.titulosbaixa
    ADD CONSTRAINT titulosbaixa_pkey PRIMARY KEY (codigoescrit, codigotitulo, codigotitulobaixa);


--
-- Name: travaexecucao travaexecucao_pkey; Type: CONSTRAINT; Schema: public; Owner: -
--

ALTER TABLE ONLY public.travaexecucao
    ADD CONSTRAINT travaexecucao_pkey PRIMARY KEY (chave);


--
-- Name: usuario usuario_pkey; Type: CONSTRAINT; Schema: public; Owner: -
--

ALTER TABLE ONLY public.usuario
    ADD CONSTRAINT usuario_pkey PRIMARY KEY (codigousuario);


--
-- Name: vendacomissaopagar vendacomissaopagar_pkey; Type: CONSTRAINT; Schema: public; Owner: -
--

ALTER TABLE ONLY public.vendacomissaopagar
    ADD CONSTRAINT vendacomissaopagar_pkey PRIMARY KEY (codigoescrit, codigovenda, codigocomissaopag);


--
-- Name: vendacomissaopagarbaixa vendacomissaopagarbaixa_pkey; Type: CONSTRAINT; Schema: public; Owner: -
--

ALTER TABLE ONLY public.vendacomissaopagarbaixa
    ADD CONSTRAINT vendacomissaopagarbaixa_pkey PRIMARY KEY (codigoescrit, codigovenda, codigocomissaopag, codigobaixa);


--
-- Name: vendacomissaoreceber vendacomissaoreceber_pkey; Type: CONSTRAINT; Schema: public; Owner: -
--

ALTER TABLE ONLY public.vendacomissaoreceber
    ADD CONSTRAINT vendacomissaoreceber_pkey PRIMARY KEY (codigoescrit, codigovenda, codigocomissaorec);


--
-- Name: vendacomissaoreceberbaixa vendacomissaoreceberbaixa_pkey; Type: CONSTRAINT; Schema: public; Owner: -
--

ALTER TABLE ONLY public.vendacomissaoreceberbaixa
    ADD CONSTRAINT vendacomissaoreceberbaixa_pkey PRIMARY KEY (codigoescrit, codigovenda, codigocomissaorec, codigobaixa);


--
-- Name: vendacomissaorecebercab vendacomissaorecebercab_pkey; Type: CONSTRAINT; Schema: public; Owner: -
--

ALTER TABLE ONLY public.vendacomissaorecebercab
    ADD CONSTRAINT vendacomissaorecebercab_pkey PRIMARY KEY (codigoescrit, codigovenda);


--
-- Name: vendactb vendactb_pkey; Type: CONSTRAINT; Schema: public; Owner: -
--

ALTER TABLE ONLY public.vendactb
    ADD CONSTRAINT vendactb_pkey PRIMARY KEY (codigoescrit, codigovenda, dovrachavelctoctb);


--
-- Name: vendaimovel vendaimovel_pkey; Type: CONSTRAINT; Schema: public; Owner: -
--

ALTER TABLE ONLY public.vendaimovel
    ADD CONSTRAINT vendaimovel_pkey PRIMARY KEY (codigoescrit, codigovenda, codigoimovel);


--
-- Name: vendaparcelareceber vendaparcelareceber_pkey; Type: CONSTRAINT; Schema: public; Owner: -
--

ALTER TABLE ONLY public.vendaparcelareceber
    ADD CONSTRAINT vendaparcelareceber_pkey PRIMARY KEY (codigoescrit, codigovenda, codigoparcela);


--
-- Name: vendaparcelareceberbaixa vendaparcelareceberbaixa_pkey; Type: CONSTRAINT; Schema: public; Owner: -
--

ALTER TABLE ONLY public.vendaparcelareceberbaixa
    ADD CONSTRAINT vendaparcelareceberbaixa_pkey PRIMARY KEY (codigoescrit, codigovenda, codigoparcela, codigobaixa);


--
-- Name: vendaparcelarecebercab vendaparcelarecebercab_pkey; Type: CONSTRAINT; Schema: public; Owner: -
--

ALTER TABLE ONLY public.vendaparcelarecebercab
    ADD CONSTRAINT vendaparcelarecebercab_pkey PRIMARY KEY (codigoescrit, codigovenda);


--
-- Name: vendaparcelarepasse vendaparcelarepasse_pkey; Type: CONSTRAINT; Schema: public; Owner: -
--

ALTER TABLE ONLY public.vendaparcelarepasse
    ADD CONSTRAINT vendaparcelarepasse_pkey PRIMARY KEY (codigoescrit, codigovenda, codigoparcela, codigopessoafin);


--
-- Name: vendaparcelarepassebaixa vendaparcelarepassebaixa_pkey; Type: CONSTRAINT; Schema: public; Owner: -
--

ALTER TABLE ONLY public.vendaparcelarepassebaixa
    ADD CONSTRAINT vendaparcelarepassebaixa_pkey PRIMARY KEY (codigoescrit, codigovenda, codigoparcela, codigopessoafin, codigobaixa);


--
-- Name: versao versao_pkey; Type: CONSTRAINT; Schema: public; Owner: -
--

ALTER TABLE ONLY public.versao
    ADD CONSTRAINT versao_pkey PRIMARY KEY (chave);


--
-- Name: ixagenciabanconumero; Type: INDEX; Schema: public; Owner: -
--

CREATE UNIQUE INDEX ixagenciabanconumero ON public.agencia USING btree (codigobanco, numeroagencia);


--
-- Name: ixboletoreceber; Type: INDEX; Schema: public; Owner: -
--

CREATE INDEX ixboletoreceber ON public.boleto USING btree (codigoescrit, codigorecebercab, codigoreceber);


--
-- Name: ixcaixadata; Type: INDEX; Schema: public; Owner: -
--

CREATE INDEX ixcaixadata ON public.caixa USING btree (codigoescrit, datalcto);


--
-- Name: ixcontapagachavecaixa; Type: INDEX; Schema: public; Owner: -
--

CREATE INDEX ixcontapagachavecaixa ON public.contapaga USING btree (codigoescrit, chaverelaccaixa);


--
-- Name: ixcontarecebercliente; Type: INDEX; Schema: public; Owner: -
--

CREATE INDEX ixcontarecebercliente ON public.contareceber USING btree (codigoescrit, codigocliente);


--
-- Name: ixcontarecebernossonumero; Type: INDEX; Schema: public; Owner: -
--

CREATE INDEX ixcontarecebernossonumero ON public.contareceber USING btree (nossonumero);


--
-- Name: ixcontarecebernota; Type: INDEX; Schema: public; Owner: -
--

CREATE INDEX ixcontarecebernota ON public.contareceber USING btree (codigoescrit, seriens, numerons);


--
-- Name: ixcontarecebervcto; Type: INDEX; Schema: public; Owner: -
--

CREATE INDEX ixcontarecebervcto ON public.contareceber USING btree (codigoescrit, datavctocr);


--
-- Name: ixcontarecebidachavecaixa; Type: INDEX; Schema: public; Owner: -
--

CREATE INDEX ixcontarecebidachavecaixa ON public.contarecebida USING btree (codigoescrit, chaverelaccaixa);


--
-- Name: ixcontarecebidadata; Type: INDEX; Schema: public; Owner: -
--

CREATE INDEX ixcontarecebidadata ON public.contarecebida USING btree (codigoescrit, datarctocr);


--
-- Name: ixdovraacertochcheque; Type: INDEX; Schema: public; Owner: -
--

CREATE INDEX ixdovraacertochcheque ON public.dovraacertoch USING btree (codigoescrit, codigocheque);


--
-- Name: ixdovraacertocorcomissao; Type: INDEX; Schema: public; Owner: -
--

CREATE INDEX ixdovraacertocorcomissao ON public.dovraacertocor USING btree (codigoescrit, codigovenda, codigocomissaorec);


--
-- Name: ixdovraacertocppagar; Type: INDEX; Schema: public; Owner: -
--

CREATE INDEX ixdovraacertocppagar ON public.dovraacertocp USING btree (codigoescrit, codigopagarcab, codigopagar);


--
-- Name: ixdovraacertocrreceber; Type: INDEX; Schema: public; Owner: -
--

CREATE INDEX ixdovraacertocrreceber ON public.dovraacertocr USING btree (codigoescrit, codigorecebercab, codigoreceber);


--
-- Name: ixdovraacertocxcaixa; Type: INDEX; Schema: public; Owner: -
--

CREATE INDEX ixdovraacertocxcaixa ON public.dovraacertocx USING btree (codigoescrit, codigocaixa);


--
-- Name: ixdovraacertocxfincrreceb; Type: INDEX; Schema: public; Owner: -
--

CREATE INDEX ixdovraacertocxfincrreceb ON public.dovraacertocxfincr USING btree (codigoescrit, numerodctocr, seqcr);


--
-- Name: ixdovraacertocxfinsnnota; Type: INDEX; Schema: public; Owner: -
--

CREATE INDEX ixdovraacertocxfinsnnota ON public.dovraacertocxfinserviconota USING btree (codigoescrit, seriens, numerons);


--
-- Name: ixdovraacertocxvcpacerto; Type: INDEX; Schema: public; Owner: -
--

CREATE INDEX ixdovraacertocxvcpacerto ON public.dovraacertocxvcp USING btree (codigoescrit, codigoacerto);


--
-- Name: ixdovraacertocxvcprepacerto; Type: INDEX; Schema: public; Owner: -
--

CREATE INDEX ixdovraacertocxvcprepacerto ON public.dovraacertocxvcprep USING btree (codigoescrit, codigoacerto);


--
-- Name: ixdovraacertocxvcrparcacerto; Type: INDEX; Schema: public; Owner: -
--

CREATE INDEX ixdovraacertocxvcrparcacerto ON public.dovraacertocxvcrparc USING btree (codigoescrit, codigoacerto);


--
-- Name: ixdovraacertodata; Type: INDEX; Schema: public; Owner: -
--

CREATE INDEX ixdovraacertodata ON public.dovraacerto USING btree (codigoescrit, dataacerto);


--
-- Name: ixdovraacertoreciborecibo; Type: INDEX; Schema: public; Owner: -
--

CREATE INDEX ixdovraacertoreciborecibo ON public.dovraacertorecibo USING btree (codigoescrit, codigorecibo);


--
-- Name: ixdovracaixaconta; Type: INDEX; Schema: public; Owner: -
--

CREATE INDEX ixdovracaixaconta ON public.dovracaixa USING btree (codigoconta, datacaixa);


--
-- Name: ixdovracaixadata; Type: INDEX; Schema: public; Owner: -
--

CREATE INDEX ixdovracaixadata ON public.dovracaixa USING btree (codigoescrit, datacaixa);


--
-- Name: ixdovracentrocustoclassif; Type: INDEX; Schema: public; Owner: -
--

CREATE INDEX ixdovracentrocustoclassif ON public.dovracentrocusto USING btree (classifcentrocusto);


--
-- Name: ixdovraconciliacaocxcaixa; Type: INDEX; Schema: public; Owner: -
--

CREATE INDEX ixdovraconciliacaocxcaixa ON public.dovraconciliacaocx USING btree (codigoescrit, codigocaixa);


--
-- Name: ixdovracontaclassif; Type: INDEX; Schema: public; Owner: -
--

CREATE INDEX ixdovracontaclassif ON public.dovraconta USING btree (classifconta);


--
-- Name: ixdovracontacontabanc; Type: INDEX; Schema: public; Owner: -
--

CREATE INDEX ixdovracontacontabanc ON public.dovraconta USING btree (codigopessoaconta, codigocontabanc);


--
-- Name: ixdovracontapagarbaixaacerto; Type: INDEX; Schema: public; Owner: -
--

CREATE INDEX ixdovracontapagarbaixaacerto ON public.dovracontapagarbaixa USING btree (codigoescrit, codigoacerto);


--
-- Name: ixdovracontapagarcabpessoa; Type: INDEX; Schema: public; Owner: -
--

CREATE INDEX ixdovracontapagarcabpessoa ON public.dovracontapagarcab USING btree (codigoescrit, codigopessoafin);


--
-- Name: ixdovracontapagarvcto; Type: INDEX; Schema: public; Owner: -
--

CREATE INDEX ixdovracontapagarvcto ON public.dovracontapagar USING btree (codigoescrit, datavencimentopag);


--
-- Name: ixdovracontareceberbaixaacerto; Type: INDEX; Schema: public; Owner: -
--

CREATE INDEX ixdovracontareceberbaixaacerto ON public.dovracontareceberbaixa USING btree (codigoescrit, codigoacerto);


--
-- Name: ixdovracontarecebercabpessoa; Type: INDEX; Schema: public; Owner: -
--

CREATE INDEX ixdovracontarecebercabpessoa ON public.dovracontarecebercab USING btree (codigoescrit, codigopessoafin);


--
-- Name: ixdovracontarecebervcto; Type: INDEX; Schema: public; Owner: -
--

CREATE INDEX ixdovracontarecebervcto ON public.dovracontareceber USING btree (codigoescrit, datavencimentorec);


--
-- Name: ixdovralctoctbdata; Type: INDEX; Schema: public; Owner: -
--

CREATE INDEX ixdovralctoctbdata ON public.dovralctoctb USING btree (codigoescrit, datalctoctb);


--
-- Name: ixduplicataentnumero; Type: INDEX; Schema: public; Owner: -
--

CREATE INDEX ixduplicataentnumero ON public.duplicataent USING btree (codigoempresa, codigopessoa, numeroduplicataent);


--
-- Name: ixduplicataentparcelanumero; Type: INDEX; Schema: public; Owner: -
--

CREATE INDEX ixduplicataentparcelanumero ON public.duplicataentparcela USING btree (codigoempresa, codigopessoa, numeroduplicataent);


--
-- Name: ixduplicataentpgtonumero; Type: INDEX; Schema: public; Owner: -
--

CREATE INDEX ixduplicataentpgtonumero ON public.duplicataentpgto USING btree (codigoempresa, codigopessoa, numeroduplicataent);


--
-- Name: ixduplicatasainumero; Type: INDEX; Schema: public; Owner: -
--

CREATE INDEX ixduplicatasainumero ON public.duplicatasai USING btree (codigoempresa, codigoestab, numeroduplicatasai);


--
-- Name: ixduplicatasaiparcelanumero; Type: INDEX; Schema: public; Owner: -
--

CREATE INDEX ixduplicatasaiparcelanumero ON public.duplicatasaiparcela USING btree (codigoempresa, codigoestab, numeroduplicatasai);


--
-- Name: ixduplicatasaipgtonumero; Type: INDEX; Schema: public; Owner: -
--

CREATE INDEX ixduplicatasaipgtonumero ON public.duplicatasaipgto USING btree (codigoempresa, codigoestab, numeroduplicatasai);


--
-- Name: iximpostocontroleempresa; Type: INDEX; Schema: public; Owner: -
--

CREATE INDEX iximpostocontroleempresa ON public.impostocontrole USING btree (codigoempresa, codigoestab);


--
-- Name: ixlctoctbintegradodovra; Type: INDEX; Schema: public; Owner: -
--

CREATE INDEX ixlctoctbintegradodovra ON public.lctoctbintegradodovra USING btree (codigoescrit, tipogeracao);


--
-- Name: ixlctoctborigem; Type: INDEX; Schema: public; Owner: -
--

CREATE INDEX ixlctoctborigem ON public.lctoctb USING btree (codigooriglctoctb, chaveorigem, codigoempresa, codigoestab);


--
-- Name: ixlctofisentorigem; Type: INDEX; Schema: public; Owner: -
--

CREATE INDEX ixlctofisentorigem ON public.lctofisent USING btree (codigoempresa, chaveorigem);


--
-- Name: ixlctofisentretidoorigem; Type: INDEX; Schema: public; Owner: -
--

CREATE INDEX ixlctofisentretidoorigem ON public.lctofisentretido USING btree (codigoempresa, chaveorigem);


--
-- Name: ixlctofissaiorigem; Type: INDEX; Schema: public; Owner: -
--

CREATE INDEX ixlctofissaiorigem ON public.lctofissai USING btree (codigoempresa, chaveorigem);


--
-- Name: ixlctofissairetidopagduplicata; Type: INDEX; Schema: public; Owner: -
--

CREATE INDEX ixlctofissairetidopagduplicata ON public.lctofissairetidopagamento USING btree (codigoempresa, chaveduplicatasai);


--
-- Name: ixloterpsapiterceirosnota; Type: INDEX; Schema: public; Owner: -
--

CREATE INDEX ixloterpsapiterceirosnota ON public.loterpsapiterceiros USING btree (codigoescrit, seriens, numerons);


--
-- Name: ixpessoafininscfederalseq; Type: INDEX; Schema: public; Owner: -
--

CREATE INDEX ixpessoafininscfederalseq ON public.pessoafinanceiro USING btree (inscfederal, sequencia);


--
-- Name: ixpessoafininscsemmascara; Type: INDEX; Schema: public; Owner: -
--

CREATE INDEX ixpessoafininscsemmascara ON public.pessoafinanceiro USING btree (replace(replace(replace(replace((inscfederal)::text, '.'::text, ''::text), '-'::text, ''::text), '/'::text, ''::text), ' '::text, ''::text), sequencia);


--
-- Name: ixpessoainscrsemmascara; Type: INDEX; Schema: public; Owner: -
--

CREATE INDEX ixpessoainscrsemmascara ON public.pessoa USING btree (replace(replace(replace(replace((inscrfederal)::text, '.'::text, ''::text), '-'::text, ''::text), '/'::text, ''::text), ' '::text, ''::text), siglaestado);


--
-- Name: ixplanoespecconta; Type: INDEX; Schema: public; Owner: -
--

CREATE INDEX ixplanoespecconta ON public.planoespec USING btree (contactb);


--
-- Name: ixplanoespecpessoa; Type: INDEX; Schema: public; Owner: -
--

CREATE UNIQUE INDEX ixplanoespecpessoa ON public.planoespec USING btree (codigoempresa, codigopessoa, tipopessoa);


--
-- Name: ixprodutoreferencia; Type: INDEX; Schema: public; Owner: -
--

CREATE INDEX ixprodutoreferencia ON public.produto USING btree (codigoempresa, referenproduto);


--
-- Name: ixservicocontratocliente; Type: INDEX; Schema: public; Owner: -
--

CREATE INDEX ixservicocontratocliente ON public.servicocontrato USING btree (codigocliente);


--
-- Name: ixserviconotacliente; Type: INDEX; Schema: public; Owner: -
--

CREATE INDEX ixserviconotacliente ON public.serviconota USING btree (codigocliente);


--
-- Name: ixserviconotaemissao; Type: INDEX; Schema: public; Owner: -
--

CREATE INDEX ixserviconotaemissao ON public.serviconota USING btree (codigoescrit, dataemissaons);


--
-- Name: ixservicovariavelcaixa; Type: INDEX; Schema: public; Owner: -
--

CREATE INDEX ixservicovariavelcaixa ON public.servicovariavel USING btree (codigoescrit, seqlcto);


--
-- Name: ixservicovariaveldata; Type: INDEX; Schema: public; Owner: -
--

CREATE INDEX ixservicovariaveldata ON public.servicovariavel USING btree (codigoescrit, dataservvar);


--
-- Name: ixservicovariavelnota; Type: INDEX; Schema: public; Owner: -
--

CREATE INDEX ixservicovariavelnota ON public.servicovariavel USING btree (codigoescrit, seriens, numerons);


--
-- Name: ixsnbaseimpdetnota; Type: INDEX; Schema: public; Owner: -
--

CREATE INDEX ixsnbaseimpdetnota ON public.snbaseimpdet USING btree (codigoescrit, seriens, numerons);


--
-- Name: ixtitulospessoa; Type: INDEX; Schema: public; Owner: -
--

CREATE INDEX ixtitulospessoa ON public.titulos USING btree (codigoescrit, codigopessoafin);


--
-- PostgreSQL database dump complete
--

\unrestrict hyzP0FdWI5fbXTzbCGaYAqGL1iYR2sEa8RDnHHezKpF4BkaaXqQgATd4jWq4XgV

